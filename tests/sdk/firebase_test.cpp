/*
 * Steps a test engine frame by frame to check the Firebase module: when its dependency check
 * answers, which names and values its rules accept, and what the analytics calls post. Accepted
 * calls are read back through an EventRecorder, refused ones through the captured log. The calls
 * depend on the availability that a finished check sets, so tests expecting events run
 * MakeAvailable before anything is logged. The rule tests need no engine, as they call the check
 * functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sdk/firebase/AnalyticsRules.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/firebase/FirebaseSdk.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace sdk::firebase;
using testing_support::EventRecorder;

class FirebaseSdkTest : public testing_support::SceneFixture {
 protected:
  // Completes a dependency check with Available.
  void MakeAvailable() {
    // This only starts the check; the service becomes available while the frames below are
    // stepped.
    FirebaseApp::CheckAndFixDependenciesAsync();
    Step(FirebaseSdk::Of().config().dependency_check_frames);
    // ASSERT_TRUE returns without a value on failure, so this helper has to stay void.
    ASSERT_TRUE(FirebaseSdk::Of().available());
  }
};

// The check starts in frame 1 with a delay of 4, so its continuation is due in frame 5 (1 + 4).
TEST_F(FirebaseSdkTest, ContinuationRunsOnTheConfiguredLaterFrameWithTheConfiguredStatus) {
  FirebaseSdk::Of().config().dependency_check_frames = 4;
  FirebaseSdk::Of().config().dependency_status = DependencyStatus::UnavailableMissing;
  Step();  // frame 1
  // No frame has the number -1, so it stands for "has not run".
  std::int64_t ran_in = -1;
  // Starts as a status other than the configured one, so the later comparison holds only if the
  // continuation wrote it.
  DependencyStatus seen = DependencyStatus::Available;
  auto task = FirebaseApp::CheckAndFixDependenciesAsync();
  task.ContinueWithOnMainThread([&](const Task<DependencyStatus>& t) {
    ran_in = engine().time().frame_count;
    seen = t.Result();
  });
  // Frames 2 to 4, the last ones in which the task must still be open.
  Step(3);
  EXPECT_EQ(ran_in, -1);
  EXPECT_FALSE(task.IsCompleted());
  Step();
  EXPECT_EQ(ran_in, 5);
  EXPECT_EQ(seen, DependencyStatus::UnavailableMissing);
  // Completing the check is not enough: with a status other than Available the service stays
  // unavailable.
  EXPECT_FALSE(FirebaseSdk::Of().available());
  EXPECT_STREQ(DependencyStatusName(seen), "UnavailableMissing");

  // Attached after completion: still not inside the call, but at the start of the next frame.
  bool late = false;
  task.ContinueWithOnMainThread([&](const Task<DependencyStatus>&) { late = true; });
  EXPECT_FALSE(late);
  Step();
  EXPECT_TRUE(late);
}

// The throwing continuation is attached before the good one, so the exception must be caught per
// continuation for the second to run. It ends up in the log at Exception level instead of leaving
// Step.
TEST_F(FirebaseSdkTest, AThrowingContinuationIsLoggedAndTheOthersRun) {
  auto task = FirebaseApp::CheckAndFixDependenciesAsync();
  bool second = false;
  task.ContinueWithOnMainThread([](const Task<DependencyStatus>&) { throw std::runtime_error("bad listener"); });
  task.ContinueWithOnMainThread([&](const Task<DependencyStatus>&) { second = true; });
  Step(FirebaseSdk::Of().config().dependency_check_frames);
  EXPECT_TRUE(second);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Exception, "bad listener"));
}

// MakeAvailable is left out on purpose. Each of the two calls is dropped with a warning of its
// own, hence the count of 2.
TEST_F(FirebaseSdkTest, CallsBeforeTheServiceIsAvailableAreDroppedWithAWarning) {
  EventRecorder rec(engine());
  FirebaseAnalytics::LogEvent("level_start");
  FirebaseAnalytics::SetUserId("u");
  EXPECT_EQ(rec.Count("firebase"), 0);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 2) << log().Dump();
}

// The length limit is inclusive: 40 characters pass and 41 fail. Reserved prefixes are matched
// with case, so "firebase_x" is refused and "Firebase_x" passes.
TEST(FirebaseRules, Names) {
  const std::string forty(40, 'a');
  struct Case {
    std::string name;
    bool event_ok;
  } cases[] = {
      {"level_start", true}, {"a", true},       {forty, true},          {forty + "a", false},   {"", false},
      {"1level", false},     {"_level", false}, {"level-start", false}, {"level start", false}, {"firebase_x", false},
      {"google_x", false},   {"ga_x", false},   {"Firebase_x", true},   {"first_open", false},  {"ad_impression", true},
      {"レベル", false},
  };
  for (const auto& c : cases) {
    // The check functions return an empty result for a valid name, so empty() is compared with the
    // expected verdict.
    EXPECT_EQ(CheckEventName(c.name).empty(), c.event_ok) << c.name;
    // Parameter names follow the same rules, without the reserved event names.
    if (c.name != "first_open") {
      EXPECT_EQ(CheckParameterName(c.name).empty(), c.event_ok) << c.name;
    }
  }
  EXPECT_TRUE(CheckParameterName("first_open").empty());
  EXPECT_TRUE(CheckUserPropertyName(std::string(24, 'p')).empty());
  // User property names have a shorter limit than event names, 24 characters, and "user_id" is
  // refused although its form is valid.
  EXPECT_FALSE(CheckUserPropertyName(std::string(25, 'p')).empty());
  EXPECT_FALSE(CheckUserPropertyName("user_id").empty());
}

TEST(FirebaseRules, StringValuesCountCharactersNotBytes) {
  EXPECT_TRUE(CheckStringValue(std::string(100, 'x')).empty());
  EXPECT_FALSE(CheckStringValue(std::string(101, 'x')).empty());
  std::string jp;
  // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would refuse
  // the string long before the hundredth.
  for (int i = 0; i < 100; ++i) jp += "ス";  // 300 bytes
  EXPECT_TRUE(CheckStringValue(jp).empty());
  EXPECT_FALSE(CheckStringValue(jp + "ス").empty());
}

// Of seven parameters four survive. The hyphenated name, the 101-character value and the NaN are
// dropped with one warning each, which makes 3, while the event itself is still posted. An empty
// optional is kept as null, not dropped.
TEST_F(FirebaseSdkTest, AnEventKeepsItsValidParametersWithTheirTypes) {
  MakeAvailable();
  EventRecorder rec(engine());
  std::vector<Parameter> params = {Parameter("level", "3"),       Parameter("fps", std::int64_t{60}),
                                   Parameter("value", 0.125),     Parameter("ad_source", std::optional<std::string>{}),
                                   Parameter("bad-name", "x"),    Parameter("long", std::string(101, 'x')),
                                   Parameter("nan", std::nan(""))};
  FirebaseAnalytics::LogEvent("custom_event", params);
  ASSERT_EQ(rec.Count("firebase", "custom_event"), 1);
  EXPECT_EQ(rec.Of("firebase", "custom_event")[0].params,
            (engine::Json{{"level", "3"}, {"fps", 60}, {"value", 0.125}, {"ad_source", nullptr}}));
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 3) << log().Dump();
}

// Parameters p0 to p26 are given. The first 25 in order stay, so p24 is the last one kept and p25
// and p26 are lost.
TEST_F(FirebaseSdkTest, ParametersBeyondTwentyFiveAreDropped) {
  MakeAvailable();
  EventRecorder rec(engine());
  std::vector<Parameter> params;
  for (int i = 0; i < 27; ++i) params.emplace_back(std::string("p").append(std::to_string(i)), i);
  FirebaseAnalytics::LogEvent("many", params);
  ASSERT_EQ(rec.Count("firebase", "many"), 1);
  const engine::Json p = rec.Of("firebase", "many")[0].params;
  EXPECT_EQ(p.size(), 25u);
  EXPECT_TRUE(p.contains("p24"));
  EXPECT_FALSE(p.contains("p25"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "first 25"));
}

// Unlike a bad parameter, a bad event name costs the whole event, even when its parameter is valid
// as in the first call.
TEST_F(FirebaseSdkTest, InvalidEventNamesDropTheWholeEvent) {
  MakeAvailable();
  EventRecorder rec(engine());
  FirebaseAnalytics::LogEvent("ga_session", {Parameter("a", 1)});
  FirebaseAnalytics::LogEvent(std::string(500, 'z'));
  EXPECT_EQ(rec.Count("firebase"), 0);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "\"ga_\" is reserved"));
  // A long name is cut in the warning.
  EXPECT_FALSE(log().Contains(engine::LogLevel::Warning, std::string(100, 'z')));
}

TEST_F(FirebaseSdkTest, SettingsCallsArePostedAndKept) {
  MakeAvailable();
  EventRecorder rec(engine());
  FirebaseAnalytics::SetUserId("abc");
  FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
  FirebaseAnalytics::SetUserProperty("ab_test_group", "2");
  // The refused value leaves the earlier "2" in place and posts no second set_user_property event.
  FirebaseAnalytics::SetUserProperty("ab_test_group", std::string(37, 'v'));  // too long: dropped
  FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
  FirebaseAnalytics::LogEvent("silent");  // collection off: dropped without a word

  EXPECT_EQ(FirebaseSdk::Of().user_id(), "abc");
  EXPECT_EQ(FirebaseSdk::Of().session_timeout(), std::chrono::minutes(30));
  EXPECT_EQ(FirebaseSdk::Of().user_properties().at("ab_test_group"), "2");
  ASSERT_EQ(rec.Count("firebase", "set_user_id"), 1);
  EXPECT_EQ(rec.Of("firebase", "set_user_id")[0].params, (engine::Json{{"id", "abc"}}));
  ASSERT_EQ(rec.Count("firebase", "set_user_property"), 1);
  EXPECT_EQ(rec.Of("firebase", "set_user_property")[0].params,
            (engine::Json{{"name", "ab_test_group"}, {"value", "2"}}));
  EXPECT_EQ(rec.Count("firebase", "silent"), 0);
  // The one warning belongs to the overlong property value; the event dropped while collection is
  // off adds none.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 1) << log().Dump();
}

}  // namespace
