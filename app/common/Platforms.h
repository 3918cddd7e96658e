#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "EngineBuild.h"
#include "Options.h"
#include "Platform.h"
#include "RunLoop.h"

namespace app {

/// The window of this build: app/platforms/window, or in a build without SDL2 and GL
/// app/platforms/headless/NoWindow.cpp, which has none. `offscreen` draws without waiting, with
/// simulated viewers (a screenshot, a benchmark).
bool BuildHasWindow();
/// Whether a window can be opened here (a display is named in the environment).
bool DisplayAvailable();
std::unique_ptr<Platform> OpenWindowPlatform(const Options& options, bool offscreen, std::string* error);

/// Picks where the run happens: the window when an option asks for it or a display is there
/// (offscreen for a screenshot or a benchmark), otherwise headless. A window that was only a
/// default falls back to headless with a note on standard error; one that was asked for and
/// cannot open fails with code 1, and with code 2 in a build without a window.
std::unique_ptr<Platform> ChoosePlatform(const Options& options, const char* program,
                                         std::optional<StartFailure>& failure);

/// Makes the platform of a process that has one place to run (the browser page); may fail.
using PlatformMaker = std::function<std::unique_ptr<Platform>(const Options&, std::optional<StartFailure>&)>;

/// Adds what every platform that draws does (app/common/DrawnObservers.cpp; nothing in a build
/// without a renderer): the screenshot (at --at-frame, or the first frame for which
/// `default_due` answers true), the benchmark, and, where a person answers the SDKs' screens,
/// the bot's hand for them.
void AddPlatformObservers(RunLoop& loop, Platform& platform, const Options& options,
                          std::function<bool(engine::Engine&)> default_due);

/// Prints "`program`: message" on standard error and answers the failure's exit code.
int ReportStartFailure(const char* program, const StartFailure& failure);

/// What every executable does before it builds the engine: reopens missing standard streams,
/// reads the command line (printing the usage for --help), installs the stop signals and makes
/// the platform (`make`, or ChoosePlatform without one). Answers the exit code when the process
/// ends here (0 after --help, 2 for a bad option, the platform's own failure), otherwise fills
/// `options` and `platform`. A process that ends here also gets its failure in `failed` (when
/// given), for a platform that shows it in its own way (the page's message panel).
std::optional<int> StartProcess(Program which, const char* program, int argc, const char* const* argv, Options& options,
                                std::unique_ptr<Platform>& platform, const PlatformMaker& make = nullptr,
                                std::optional<StartFailure>* failed = nullptr);

}  // namespace app
