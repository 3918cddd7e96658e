// The game executable: picks where the game runs (a window, offscreen, headless), builds the
// engine, loads the boot scene and runs the frame loop until a stop condition, the application's
// quit request or a stop signal; the run summary is the last line on standard output.
#include <cstdio>

#include "app/common/EngineBuild.h"
#include "app/common/GameRun.h"
#include "app/common/Options.h"
#include "app/common/Platforms.h"
#include "app/common/Process.h"
#include "app/common/Recording.h"
#include "app/common/RunLoop.h"

namespace {
constexpr const char* PROGRAM = "tallorder";
}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::unique_ptr<app::Platform> platform;
  if (auto code = app::StartProcess(app::Program::Game, PROGRAM, argc, argv, options, platform)) return *code;
  // Only a stop signal ends such a run, and nothing shows it playing: say so, or it looks hung.
  if (!platform->capabilities().has_display && options.frames < 0 && options.stages < 0 && !options.check_stages)
    std::fputs(
        "tallorder: headless without --frames or --stages: plays until stopped (Ctrl+C or SIGTERM end the "
        "run with its summary)\n",
        stderr);
  app::BuiltEngine built;
  if (auto failure = app::BuildEngine(options, app::EngineRecipe{}, *platform, built))
    return app::ReportStartFailure(PROGRAM, *failure);
  if (options.check_stages) return app::CheckStagesAndReport(*built.engine);

  app::RunLoop loop(*built.engine, *platform);
  loop.Add(std::make_unique<app::StopOnSignal>());
  loop.Add(std::make_unique<app::FrameLimit>(options.frames));
  app::AddRecording(loop, options, !options.record.empty());
  app::AddGameObservers(loop, *built.engine, options);
  app::AddPlatformObservers(loop, *platform, options, app::FirstStageShown(*built.engine));
  loop.Run();
  return loop.Finish(std::move(built.engine));
}
