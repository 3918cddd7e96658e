#pragma once
#include <functional>

#include "Options.h"
#include "RunLoop.h"

namespace engine {
class Engine;
}

namespace app {

/// What a game run watches on top of the platform: the bot (--autoplay), the stage limit
/// (--stages) and the run summary, printed as the run's last line on standard output. Call
/// after BuildEngine, before the first Step.
void AddGameObservers(RunLoop& loop, engine::Engine& engine, const Options& options);

/// True from the first frame that shows the first stage (the frame after the first stage
/// started), for a screenshot that names no frame.
std::function<bool(engine::Engine&)> FirstStageShown(engine::Engine& engine);

/// --check-stages on an engine whose start scene is loaded: builds every stage of the scene's
/// list once, each problem in the log, and prints the names checked as the last line of standard
/// output ({"checked_stages": [...]}). The exit code: 0 when every stage can be played, else 1.
int CheckStagesAndReport(engine::Engine& engine);

}  // namespace app
