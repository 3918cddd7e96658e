#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "EngineBuild.h"
#include "Options.h"
#include "Platform.h"
#include "RunLoop.h"

namespace app {

/// Picks where the run happens: the window when an option asks for it or a display is there
/// (offscreen for a screenshot or a benchmark), otherwise headless. A window that was only a
/// default falls back to headless with a note on standard error; one that was asked for and
/// cannot open fails with code 1, and with code 2 in a build without a window.
std::unique_ptr<Platform> ChoosePlatform(const Options& options, const char* program,
                                         std::optional<StartFailure>& failure);

/// Adds what only a drawn platform does: the screenshot (at --at-frame, or the first frame for
/// which `default_due` answers true), the benchmark, and the bot's hand for the SDKs' screens.
void AddPlatformObservers(RunLoop& loop, Platform& platform, const Options& options,
                          std::function<bool(engine::Engine&)> default_due);

/// Prints "`program`: message" on standard error and answers the failure's exit code.
int ReportStartFailure(const char* program, const StartFailure& failure);

/// What every executable does before it builds the engine: reopens missing standard streams,
/// reads the command line (printing the usage for --help), installs the stop signals and chooses
/// the platform. Answers the exit code when the process ends here (0 after --help, 2 for a bad
/// option, the platform's own failure), otherwise fills `options` and `platform`.
std::optional<int> StartProcess(Program which, const char* program, int argc, const char* const* argv, Options& options,
                                std::unique_ptr<Platform>& platform);

}  // namespace app
