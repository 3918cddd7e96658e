/*
 * Turns a command line into options and a platform to run on, or into an exit code. StartProcess
 * parses, applies a replay, installs the signal handlers and makes the platform, in that order,
 * and stops at the first step that fails. ChoosePlatform signals failure by a null pointer
 * together with a filled `failure`, which StartProcess prints and passes on.
 */
#include "Platforms.h"

#include <cstdio>
#include <string>
#include <utility>

#include "Process.h"
#include "Recording.h"
#include "app/platforms/headless/HeadlessPlatform.h"

namespace app {

std::unique_ptr<Platform> ChoosePlatform(const Options& options, const char* program,
                                         std::optional<StartFailure>& failure) {
  if (!BuildHasWindow()) {
    if (options.WindowRequested()) {
      failure = StartFailure{2, "this build has no window (SDL2 or libepoxy was missing)"};
      return nullptr;
    }
    return std::make_unique<HeadlessPlatform>();
  }
  // Here --headless wins even over --screenshot or --bench-frames; without it, a request for the
  // window is tried even when no display was found.
  if (!options.headless && (options.WindowRequested() || DisplayAvailable())) {
    const bool offscreen = !options.screenshot.empty() || options.bench_frames > 0;
    std::string error;
    if (auto window = OpenWindowPlatform(options, offscreen, &error)) return window;
    if (options.WindowRequested()) {
      failure = StartFailure{1, error};
      return nullptr;
    }
    std::fprintf(stderr, "%s: %s; running headless\n", program, error.c_str());
  }
  return std::make_unique<HeadlessPlatform>();
}

int ReportStartFailure(const char* program, const StartFailure& failure) {
  std::fprintf(stderr, "%s: %s\n", program, failure.message.c_str());
  return failure.code;
}

std::optional<int> StartProcess(Program which, const char* program, int argc, const char* const* argv, Options& options,
                                std::unique_ptr<Platform>& platform, const PlatformMaker& make,
                                std::optional<StartFailure>* failed) {
  EnsureStandardStreams();
  // Every failure below leaves through here, so the caller's copy, the printed message and the
  // exit code agree.
  const auto fail = [&](const StartFailure& f) {
    if (failed) *failed = f;
    return ReportStartFailure(program, f);
  };
  std::string error;
  std::optional<Options> parsed = ParseOptions(which, argc, argv, error);
  if (!parsed) return fail({2, error});
  if (parsed->help) {
    std::fputs(UsageText(which).c_str(), stdout);
    return 0;
  }
  options = std::move(*parsed);
  // The replay must be applied before the platform is made, because it can change the window size
  // and other options the platform is built from.
  if (!options.replay.empty())
    if (auto f = ApplyReplay(options)) return fail(*f);
  InstallStopSignals();
  std::optional<StartFailure> failure;
  platform = make ? make(options, failure) : ChoosePlatform(options, program, failure);
  // A maker may return null without giving a reason; the process then still ends with code 1.
  if (!platform) return fail(failure ? *failure : StartFailure{1, "no platform to run on"});
  return std::nullopt;
}

}  // namespace app
