/*
 * Drives the static FirebaseHelper through start-up, sending and restart, and checks the calls
 * that reach the SDK as recorded "firebase" events. Time moves only when a test steps the engine:
 * InitCore begins the dependency check, and sends count only after dependency_check_frames steps
 * have passed. Most tests therefore call StartReady first, and those that count events clear the
 * recorder afterwards to drop the set-up calls. The recorder is tied to one engine and has to be
 * rebuilt on each restart, while the preferences store carries the user id across.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "engine/platform/PrefsStore.h"
#include "game/analytics/FirebaseFps.h"
#include "game/analytics/FirebaseHelper.h"
#include "sdk/firebase/FirebaseSdk.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using game::FirebaseHelper;
using testing_support::EventRecorder;

class FirebaseHelperTest : public testing_support::SceneFixture {
 protected:
  FirebaseHelperTest() { MakeRecorder(); }
  ~FirebaseHelperTest() override { rec_.reset(); }
  void MakeRecorder() { rec_ = std::make_unique<EventRecorder>(engine()); }
  // A restart over the same data directory; the recorder follows to the new engine.
  void RestartEngine() {
    // The recorder was built on the engine that Restart replaces, so it has to go first.
    rec_.reset();
    Restart();
    MakeRecorder();
  }
  EventRecorder& rec() { return *rec_; }
  int check_frames() { return sdk::firebase::FirebaseSdk::Of().config().dependency_check_frames; }
  void StartReady() {
    FirebaseHelper::InitCore();
    Step(check_frames());
    // A fatal failure leaves only this function; the calling test carries on.
    ASSERT_TRUE(FirebaseHelper::IsReadyCore()) << log().Dump();
  }
  // Gives the id only if exactly one was sent. Otherwise it returns a text with the count, such as
  // "<0 ids sent>", which makes the caller's comparison fail and say why.
  std::string SentUserId() {
    auto ev = rec().Of("firebase", "set_user_id");
    return ev.size() == 1 ? ev[0].params["id"].get<std::string>() : "<" + std::to_string(ev.size()) + " ids sent>";
  }
  std::unique_ptr<EventRecorder> rec_;
};

TEST_F(FirebaseHelperTest, SendsBeforeReadinessAreDroppedNotQueued) {
  FirebaseHelper::OnLevelAttempted(1);  // before InitCore
  FirebaseHelper::InitCore();
  EXPECT_TRUE(FirebaseHelper::IsInitialisingCore());
  FirebaseHelper::OnLevelAttempted(1);  // while the check runs
  FirebaseHelper::SendAbTestGroup(3);
  // One frame short of the check's length: the helper must not be ready yet, and the single step
  // after it must make it ready.
  Step(check_frames() - 1);
  EXPECT_FALSE(FirebaseHelper::IsReadyCore());
  Step();
  EXPECT_TRUE(FirebaseHelper::IsReadyCore());
  EXPECT_FALSE(FirebaseHelper::IsInitialisingCore());
  EXPECT_FALSE(FirebaseHelper::IsReady());  // nothing sets the messaging half
  EXPECT_EQ(rec().Count("firebase", "level_start"), 0);
  EXPECT_EQ(rec().Count("firebase", "set_user_property"), 0);
  // Dropped by the helper itself, silently: the service never saw them.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 0) << log().Dump();

  FirebaseHelper::OnLevelAttempted(1);
  // One event, not three: the two earlier attempts were not held back and sent late.
  ASSERT_EQ(rec().Count("firebase", "level_start"), 1);
  EXPECT_EQ(rec().Of("firebase", "level_start")[0].params, (engine::Json{{"level", "1"}}));
}

TEST_F(FirebaseHelperTest, StartUpLogsAndRaisesItsEventsOnceAndIgnoresRepeats) {
  std::vector<std::string> order;
  // Both listeners are added before InitCore, so that neither event can pass unheard.
  FirebaseHelper::OnStartCoreInit()->Add([&] { order.push_back("start"); });
  FirebaseHelper::OnSuccessCoreInit()->Add([&] { order.push_back("success"); });
  FirebaseHelper::InitCore();
  FirebaseHelper::InitCore();  // while initialising
  Step(check_frames());
  FirebaseHelper::InitCore();  // once ready
  // Gives a second check, had the repeated call begun one, the time to finish and show up in the
  // counts below.
  Step(check_frames());
  EXPECT_EQ(order, (std::vector<std::string>{"start", "success"}));
  EXPECT_EQ(rec().Count("firebase", "dependency_check"), 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Firebase Core Init Start"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Firebase Core Init Success"));
  // The set-up calls, in order.
  std::vector<std::string> names;
  for (const auto& e : rec().Of("firebase")) names.push_back(e.name);
  // The full list is compared, so an extra, missing or reordered set-up call fails.
  EXPECT_EQ(names, (std::vector<std::string>{"dependency_check", "set_analytics_collection_enabled", "set_user_id",
                                             "set_session_timeout_duration"}));
  // 30 minutes in milliseconds, 1,800,000.
  EXPECT_EQ(rec().Of("firebase", "set_session_timeout_duration")[0].params["milliseconds"], 30 * 60 * 1000);
}

TEST_F(FirebaseHelperTest, AFailedCheckLogsRaisesFailAndLeavesTheHelperNotReady) {
  // Set before InitCore, so that the check ends with this status.
  sdk::firebase::FirebaseSdk::Of().config().dependency_status =
      sdk::firebase::DependencyStatus::UnavailableUpdateRequired;
  int fails = 0;
  FirebaseHelper::OnFailCoreInit()->Add([&] { ++fails; });
  // With the event gone, InitCore has nothing to raise at the start and must still run the check.
  FirebaseHelper::set_on_start_core_init(nullptr);  // a caller may remove an event altogether
  FirebaseHelper::InitCore();
  Step(check_frames());
  EXPECT_EQ(fails, 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error,
                             "Could not resolve all Firebase dependencies: UnavailableUpdateRequired"));
  EXPECT_FALSE(FirebaseHelper::IsReadyCore());
  EXPECT_FALSE(FirebaseHelper::IsInitialisingCore());
  // The sampler exists regardless; its sends are dropped.
  ASSERT_NE(FirebaseHelper::fps(), nullptr);
  FirebaseHelper::SendFpsEvent(60);
  FirebaseHelper::OnLevelFailed(2);
  EXPECT_EQ(rec().Count("firebase"), 1);  // the dependency check only
  // The user id is made only on the successful path, so a failed check leaves no entry in the
  // store.
  EXPECT_FALSE(engine::Prefs::HasKey("TrackingUserId"));
}

TEST_F(FirebaseHelperTest, TrackingUserIdIsCreatedOnceAndReadBackAfterARestart) {
  StartReady();
  const std::string id = SentUserId();
  // The pattern is that of a random (version 4) UUID in lower case: the third group starts with 4,
  // the fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(engine::Prefs::GetString("TrackingUserId"), id);

  RestartEngine();  // saved at once: nothing else flushed the store
  StartReady();
  // The recorder is new since the restart, so this is the id sent by the second run alone.
  EXPECT_EQ(SentUserId(), id);
}

TEST_F(FirebaseHelperTest, AStoredEmptyTrackingUserIdIsReplaced) {
  // Stored before start-up, because that is when the id is read. An entry that exists but is empty
  // must count as absent.
  engine::Prefs::SetString("TrackingUserId", "");
  StartReady();
  // 32 hexadecimal digits and 4 hyphens. The fallback text of SentUserId is shorter, so it cannot
  // pass for an id.
  EXPECT_EQ(SentUserId().size(), 36u);
  EXPECT_EQ(engine::Prefs::GetString("TrackingUserId"), SentUserId());
  EXPECT_NE(FirebaseHelper::NewGuid(), FirebaseHelper::NewGuid());
}

TEST_F(FirebaseHelperTest, LevelEventsSendTheNumberAndSuccessAsText) {
  StartReady();
  // Removes the set-up calls, so that only the sends below are counted.
  rec().Clear();
  FirebaseHelper::OnLevelCompleted(12);
  // A negative level is passed on as it is, neither clamped nor dropped.
  FirebaseHelper::OnLevelFailed(-3);
  FirebaseHelper::SendAbTestGroup(7);
  const auto ends = rec().Of("firebase", "level_end");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0].params, (engine::Json{{"level", "12"}, {"success", "true"}}));
  EXPECT_EQ(ends[1].params, (engine::Json{{"level", "-3"}, {"success", "false"}}));
  ASSERT_EQ(rec().Count("firebase", "set_user_property"), 1);
  EXPECT_EQ(rec().Of("firebase", "set_user_property")[0].params,
            (engine::Json{{"name", "ab_test_group"}, {"value", "7"}}));
}

TEST_F(FirebaseHelperTest, RevenueRecordBecomesSixParametersEvenWithAnEmptySource) {
  StartReady();
  rec().Clear();
  // The source is left unset on purpose of the case: "ad_source" must still be sent, as an empty
  // string.
  auto record = std::make_shared<kestrel::ILRDData>();
  record->platform = "AppLovinMax";
  record->adUnitName = "unit-1";
  record->adFormat = "INTER";
  record->currency = "USD";
  record->value = 0.0123;
  FirebaseHelper::OnILRDReceived(record);
  // A null record is ignored; the count of one below covers both calls.
  FirebaseHelper::OnILRDReceived(nullptr);
  ASSERT_EQ(rec().Count("firebase"), 1) << rec().Dump();
  const sdk::StreamEvent& e = rec().events()[0];
  EXPECT_EQ(e.name, "ad_impression_self");
  EXPECT_EQ(e.params, (engine::Json{{"ad_platform", "AppLovinMax"},
                                    {"ad_source", ""},
                                    {"ad_unit_name", "unit-1"},
                                    {"ad_format", "INTER"},
                                    {"currency", "USD"},
                                    {"value", 0.0123}}));
  // The revenue must stay a number, whereas the level events send theirs as text.
  EXPECT_TRUE(e.params["value"].is_number_float());
}

TEST_F(FirebaseHelperTest, TheSamplerIsFoundWhenLoadedElseCreatedAndKeptAcrossScenes) {
  engine::GameObject* placed = engine().CreateGameObject("Scene");
  // The sampler sits on a child object, yet it is the parent that must become persistent.
  auto* child = engine().CreateGameObject("Counter", placed->transform())->AddComponent<game::FirebaseFps>();
  FirebaseHelper::TryCreateFpsCounter();
  EXPECT_EQ(FirebaseHelper::fps(), child);
  EXPECT_TRUE(placed->persistent());

  // The new engine holds no sampler, so the next call has to take the creating path.
  RestartEngine();
  FirebaseHelper::TryCreateFpsCounter();
  ASSERT_NE(FirebaseHelper::fps(), nullptr);
  EXPECT_EQ(FirebaseHelper::fps()->game_object()->name(), "FirebaseFpsCounter");
  EXPECT_TRUE(FirebaseHelper::fps()->game_object()->persistent());
  EXPECT_EQ(engine().Find("FirebaseFpsCounter"), FirebaseHelper::fps()->game_object());
}

}  // namespace
