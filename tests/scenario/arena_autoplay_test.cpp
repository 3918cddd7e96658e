// The bot plays the real stages through the input surface, and the run summary counts it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/RunSummary.h"
#include "tests/support/game/GameFixture.h"

namespace {

class ArenaAutoplayTest : public testing_support::GameFixture {};

TEST_F(ArenaAutoplayTest, TheBotClearsTheFirstStagesByTouchAndTheSummaryCountsShotsAndHits) {
  seed = 7;
  ASSERT_TRUE(Boot()) << log().Dump();
  game::RunSummary& summary = game::RunSummary::Attach(engine());
  game::AutoPlayer bot(engine(), seed);
  for (int frame = 0; frame < 60 * 150 && summary.stages_ended() < 2; ++frame) {
    bot.BeforeFrame();
    Step();
  }
  ASSERT_EQ(summary.stages_ended(), 2) << log().Dump();
  EXPECT_GE(summary.cleared(), 1);
  // The first two stages field four and five enemies: at least one shot each.
  EXPECT_GE(summary.shots(), 9);
  std::int64_t hits = 0;
  for (const auto& [zone, n] : summary.hits()) hits += n;
  EXPECT_GT(hits, 0);
  EXPECT_LE(hits, summary.shots());

  const sdk::StreamEvent e = summary.MakeSummary(1234);
  EXPECT_EQ(e.source, "run");
  EXPECT_EQ(e.name, "summary");
  EXPECT_EQ(e.params["frames"], 1234);
  EXPECT_EQ(e.params["stages_cleared"].get<int>() + e.params["stages_failed"].get<int>(), 2);
  EXPECT_EQ(e.params["final_level"], summary.final_level());
}

}  // namespace
