/*
 * Checks the GameAnalytics module: the form of event ids, the need to initialize first, and the
 * fields that progression and design events carry. Calls go through the static GameAnalytics
 * functions; accepted ones show up in an EventRecorder and refused ones as warnings in the log.
 * Events sent before Initialize are dropped, so the tests on event contents call it first.
 */
#include <gtest/gtest.h>

#include "sdk/gameanalytics/GameAnalytics.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace sdk::gameanalytics;
using testing_support::EventRecorder;

class GameAnalyticsTest : public testing_support::SceneFixture {};

// An id has one to five parts split by colons, none of them empty. The 32-character limit holds
// per part: two full parts with a colon (65 characters) pass, while a single part of 33 fails.
TEST(GameAnalyticsRules, DesignEventIds) {
  const std::string p32(32, 'a');
  struct Case {
    std::string id;
    bool ok;
  } cases[] = {
      {"ReachStage:10", true},
      {"DisplayInterstitial:Rewarded", true},
      {"a:b:c:d:e", true},
      {"a:b:c:d:e:f", false},
      {"ReachStage:", false},
      {":x", false},
      {"", false},
      {p32 + ":" + p32, true},
      {p32 + "a", false},
      {"with space (ok)!?-_.", true},
      {"bad/char", false},
      {"ステージ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckDesignEventId(c.id).empty(), c.ok) << c.id;
  EXPECT_TRUE(CheckEventPart(std::string(64, 'L'), MAX_PROGRESSION_PART_LENGTH).empty());
  EXPECT_FALSE(CheckEventPart(std::string(65, 'L'), MAX_PROGRESSION_PART_LENGTH).empty());
}

TEST_F(GameAnalyticsTest, EventsBeforeInitializeAreDroppedWithAWarning) {
  // Attached before Initialize here, because the initialize event itself is counted below.
  EventRecorder rec(engine());
  GameAnalytics::AddDesignEvent("ReachStage:10");
  GameAnalytics::AddProgressionEvent(GAProgressionStatus::Start, "Level001");
  EXPECT_EQ(rec.Count("gameanalytics"), 0);
  // Counted before the Initialize calls, since the repeated one adds a warning of its own.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 2);

  GameAnalytics::Initialize();
  GameAnalytics::Initialize();
  EXPECT_EQ(rec.Count("gameanalytics", "initialize"), 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Initialize called again"));
}

// Five calls give two events and three warnings. Parts that were not passed are left out of the
// params instead of being sent empty, so the first event has only progression01.
TEST_F(GameAnalyticsTest, ProgressionEventsCarryTheStatusAndThePartsPresent) {
  GameAnalytics::Initialize();
  EventRecorder rec(engine());
  GameAnalytics::AddProgressionEvent(GAProgressionStatus::Start, "Level001");
  GameAnalytics::AddProgressionEvent(GAProgressionStatus::Complete, "World", "Level010", "Boss");
  GameAnalytics::AddProgressionEvent(GAProgressionStatus::Fail, "World", "", "Boss");  // gap: refused
  GameAnalytics::AddProgressionEvent(GAProgressionStatus::Undefined, "Level001");      // refused
  GameAnalytics::AddProgressionEvent(GAProgressionStatus::Fail, "Level/1");            // refused
  const auto ev = rec.Of("gameanalytics", "progression");
  // Asserted, not expected, because the lines below index into the list.
  ASSERT_EQ(ev.size(), 2u) << rec.Dump();
  EXPECT_EQ(ev[0].params, (engine::Json{{"status", "Start"}, {"progression01", "Level001"}}));
  EXPECT_EQ(ev[1].params, (engine::Json{{"status", "Complete"},
                                        {"progression01", "World"},
                                        {"progression02", "Level010"},
                                        {"progression03", "Boss"}}));
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 3) << log().Dump();
}

// Without a value the "value" key is missing altogether, so a plain event cannot be confused with
// one of value 0. The third id ends in an empty part and is refused.
TEST_F(GameAnalyticsTest, DesignEventsCarryTheValueOnlyWhenGiven) {
  GameAnalytics::Initialize();
  EventRecorder rec(engine());
  GameAnalytics::AddDesignEvent("DisplayInterstitial:Failed");
  GameAnalytics::AddDesignEvent("Score:Level", 12.5);
  GameAnalytics::AddDesignEvent("ReachStage:");
  const auto ev = rec.Of("gameanalytics", "design");
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].params, (engine::Json{{"eventId", "DisplayInterstitial:Failed"}}));
  EXPECT_EQ(ev[1].params, (engine::Json{{"eventId", "Score:Level"}, {"value", 12.5}}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "ReachStage:"));
}

}  // namespace
