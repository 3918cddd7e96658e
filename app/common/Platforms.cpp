#include "Platforms.h"

#include <cstdio>
#include <string>
#include <utility>

#include "Process.h"
#include "Recording.h"

#ifdef TALLORDER_HAS_WINDOW
#include "OverlayBot.h"
#include "engine/render/gl/GlBackend.h"
#include "window/WindowObservers.h"
#include "window/WindowPlatform.h"
#endif
#include "engine/core/Engine.h"

namespace app {

#ifdef TALLORDER_HAS_WINDOW
namespace {
// A scene that never shows what the default screenshot waits for is drawn at this frame instead.
constexpr std::int64_t DEFAULT_SCREENSHOT_LATEST_FRAME = 600;
}  // namespace
#endif

std::unique_ptr<Platform> ChoosePlatform(const Options& options, const char* program,
                                         std::optional<StartFailure>& failure) {
#ifdef TALLORDER_HAS_WINDOW
  if (!options.headless && (options.WindowRequested() || DisplayAvailable())) {
    const bool offscreen = !options.screenshot.empty() || options.bench_frames > 0;
    auto window =
        std::make_unique<WindowPlatform>(options, offscreen ? Platform::Mode::Offscreen : Platform::Mode::Window);
    std::string error;
    if (window->Open(&error)) return window;
    if (options.WindowRequested()) {
      failure = StartFailure{1, error};
      return nullptr;
    }
    std::fprintf(stderr, "%s: %s; running headless\n", program, error.c_str());
  }
#else
  (void)program;
  if (options.WindowRequested()) {
    failure = StartFailure{2, "this build has no window (SDL2 or libepoxy was missing)"};
    return nullptr;
  }
#endif
  return std::make_unique<Platform>();
}

void AddPlatformObservers(RunLoop& loop, Platform& platform, const Options& options,
                          std::function<bool(engine::Engine&)> default_due) {
#ifdef TALLORDER_HAS_WINDOW
  auto* window = dynamic_cast<WindowPlatform*>(&platform);
  if (!window) return;
  if (!options.screenshot.empty()) {
    ScreenshotObserver::Due due;
    if (default_due)
      due = [d = std::move(default_due)](engine::Engine& e) {
        return d(e) || e.time().frame_count >= DEFAULT_SCREENSHOT_LATEST_FRAME;
      };
    if (options.at_frame > 0 || !due)
      due = [at = std::max<std::int64_t>(1, options.at_frame)](engine::Engine& e) {
        return e.time().frame_count >= at;
      };
    loop.Add(std::make_unique<ScreenshotObserver>(*window, options.screenshot, std::move(due)));
  }
  if (options.bench_frames > 0) loop.Add(std::make_unique<BenchObserver>(*window, options.bench_frames));
  if (options.autoplay && platform.interactive())
    loop.Add(std::make_unique<OverlayBot>(*window->router(), [window] { return window->backend()->ui_scale(); }));
#else
  (void)loop;
  (void)platform;
  (void)options;
  (void)default_due;
#endif
}

int ReportStartFailure(const char* program, const StartFailure& failure) {
  std::fprintf(stderr, "%s: %s\n", program, failure.message.c_str());
  return failure.code;
}

std::optional<int> StartProcess(Program which, const char* program, int argc, const char* const* argv, Options& options,
                                std::unique_ptr<Platform>& platform) {
  EnsureStandardStreams();
  std::string error;
  std::optional<Options> parsed = ParseOptions(which, argc, argv, error);
  if (!parsed) return ReportStartFailure(program, {2, error});
  if (parsed->help) {
    std::fputs(UsageText(which).c_str(), stdout);
    return 0;
  }
  options = std::move(*parsed);
  if (!options.replay.empty())
    if (auto f = ApplyReplay(options)) return ReportStartFailure(program, *f);
  InstallStopSignals();
  std::optional<StartFailure> failure;
  platform = ChoosePlatform(options, program, failure);
  if (!platform) return ReportStartFailure(program, *failure);
  return std::nullopt;
}

}  // namespace app
