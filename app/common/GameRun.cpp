/*
 * Adds the game's own observers to the run loop and supplies the default screenshot condition and
 * the stage check. The stage limit and the final report read one RunSummary attached to the
 * engine, and they hold it by reference, so it has to outlive the loop's observers. The bot acts
 * before a frame, the limit is tested after a step, and the report is made when the run ends.
 */
#include "GameRun.h"

#include <cstdio>
#include <memory>

#include "engine/assets/JsonUtil.h"
#include "engine/core/Engine.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/RunSummary.h"
#include "game/shell/Startup.h"
#include "sdk/EventStream.h"

namespace app {

namespace {

class BotObserver final : public FrameObserver {
 public:
  BotObserver(engine::Engine& engine, std::uint64_t seed, game::AutoPlayer::Profile profile)
      : bot_(engine, seed, profile) {}
  void BeforeFrame(engine::Engine&) override { bot_.BeforeFrame(); }

 private:
  game::AutoPlayer bot_;
};

class StageLimit final : public FrameObserver {
 public:
  StageLimit(game::RunSummary& summary, std::int64_t stages) : summary_(summary), stages_(stages) {}
  std::optional<int> AfterStep(engine::Engine&) override {
    if (stages_ > 0 && summary_.stages_ended() >= stages_) return 0;
    return std::nullopt;
  }

 private:
  game::RunSummary& summary_;
  std::int64_t stages_;
};

class SummaryReport final : public FrameObserver {
 public:
  explicit SummaryReport(game::RunSummary& summary) : summary_(summary) {}
  // The line goes into the end report instead of being printed here.
  void OnEnd(engine::Engine& engine, int, EndReport& report) override {
    report.out.push_back(summary_.MakeSummary(engine.time().frame_count).ToJsonLine());
  }

 private:
  game::RunSummary& summary_;
};

}  // namespace

void AddGameObservers(RunLoop& loop, engine::Engine& engine, const Options& options) {
  game::RunSummary& summary = game::RunSummary::Attach(engine);
  // A profile name that cannot be parsed falls back to Perfect, and a run without a seed gives the
  // bot seed 0.
  if (options.autoplay)
    loop.Add(std::make_unique<BotObserver>(
        engine, options.seed_given ? options.seed : 0,
        game::AutoPlayer::ParseProfile(options.autoplay_profile).value_or(game::AutoPlayer::Profile::Perfect)));
  if (options.stages > 0) loop.Add(std::make_unique<StageLimit>(summary, options.stages));
  loop.Add(std::make_unique<SummaryReport>(summary));
}

std::function<bool(engine::Engine&)> FirstStageShown(engine::Engine& engine) {
  // Shared by the subscription and the returned condition, both of which outlive this call; -1
  // means no stage has started.
  auto started_at = std::make_shared<std::int64_t>(-1);
  engine.GetOrAddModule<sdk::EventStream>().Subscribe([started_at](const sdk::StreamEvent& e) {
    if (*started_at < 0 && e.source == "firebase" && e.name == "level_start") *started_at = e.frame;
  });
  // Strictly later: a start reported in frame 40 makes this true from frame 41.
  return [started_at](engine::Engine& e) { return *started_at >= 0 && e.time().frame_count > *started_at; };
}

int CheckStagesAndReport(engine::Engine& engine) {
  engine::GameObject* holder = engine.Find("Startup");
  auto* startup = holder ? holder->GetComponent<game::Startup>() : nullptr;
  if (!startup) {
    std::fprintf(stderr, "tallorder: --check-stages: the start scene has no Startup object\n");
    return 1;
  }
  const auto checked = startup->CheckEveryStage();
  // No list means the check failed; standard output then gets no JSON line.
  if (!checked) return 1;
  std::printf("%s\n", engine::Json{{"checked_stages", *checked}}.dump().c_str());
  return 0;
}

}  // namespace app
