// The ad manager's start-up state machine frame by frame, its refusals before Ready, its settings
// failures, the revenue hand-off through the executor and the forwarding to the backend.
#include <gtest/gtest.h>

#include <fstream>

#include "game/ads/AdEventExecutor.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/ads/AppAdSettingsV2.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/TempDir.h"

using kestrel::AppAdManagerV2;
using S = AppAdManagerV2::eState;

namespace {

// The manager is driven directly here, with the fake backend below it. Each test sets the
// backend's answers through api, calls Init, and steps frame by frame.
class ManagerTest : public ads_test::AdsFixture {
 protected:
  // Members are initialised in the order they are declared, so this must stay above m: the fake
  // has to be installed before the manager is created.
  std::shared_ptr<ads_test::FakeAdApi::Shared> api = ads_test::FakeAdApi::Install();
  AppAdManagerV2* m = game::AdManagerAccess::GetOrCreate();
  // What Init's callback reported. An accepted start adds nothing, so an empty list means no
  // refusal; each refused Init adds one false.
  std::vector<bool> results;
  std::function<void(bool)> Recorder() {
    return [this](bool r) { results.push_back(r); };
  }
  // A failed ASSERT in here returns only from this helper; the calling test carries on.
  void StartReady(const char* mode = "develop") {
    api->state_after_init = kestrel::SDKStatus::Ready;
    m->Init(mode, Recorder());
    Step(3);
    ASSERT_EQ(m->State(), S::Ready);
  }
};

TEST_F(ManagerTest, ReleaseStartUpRunsFrameByFrame) {
  m->Init("release", Recorder());
  std::vector<S> states{m->State()};
  for (int i = 0; i < 4; ++i) {
    Step();
    states.push_back(m->State());
    // Runs after the second state has been recorded, so SDKInit is seen once and the third frame
    // is the first to find the backend Ready.
    if (i == 1) api->state = kestrel::SDKStatus::Ready;  // the backend reports Ready after frame 2
  }
  // The settings load in the Init frame; the remaining steps run when the routine resumes.
  EXPECT_EQ(states, (std::vector<S>{S::NotInit, S::ConsentComplete, S::SDKInit, S::Ready, S::Ready}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Init without ATT popup"));
  EXPECT_EQ(api->calls, std::vector<std::string>{"Init:Ad"});
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(m->IsReleaseMode());
  EXPECT_FALSE(m->IsNeedUserInteractionState());
}

TEST_F(ManagerTest, MissingModeAndSecondInitAnswerFalseWithoutDisturbingTheFirst) {
  // An empty optional means no mode at all and is refused. An empty string is a mode and is
  // accepted, as the next test shows.
  m->Init(std::optional<std::string>(), Recorder());
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "mode設定 null は使用できません。最低でも空文字を使用してください。"));

  api->state_after_init = kestrel::SDKStatus::Ready;
  std::vector<bool> first;
  // The earlier refusal left the manager open, so this start is accepted. The two Init calls after
  // it come while it is under way, and each gets its own false: one plus two makes three.
  m->Init("release", [&](bool r) { first.push_back(r); });
  m->Init("release", Recorder());
  m->Init(kestrel::AdSettingPtr(std::make_shared<kestrel::AdSetting>()), Recorder());
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
  Step(3);
  EXPECT_EQ(m->State(), S::Ready);
  EXPECT_TRUE(first.empty());
  m->Init("develop", Recorder());  // Ready is final
  EXPECT_EQ(results.size(), 4u);
  // The refused calls must not overwrite the mode of the start that was accepted.
  EXPECT_EQ(m->Mode(), std::optional<std::string>("release"));
}

TEST_F(ManagerTest, AnEmptyModeIsAcceptedAndStartsWithTheDevelopmentSettings) {
  StartReady("");
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0) << log().Dump();
  EXPECT_EQ(m->Mode(), std::optional<std::string>(""));
  EXPECT_FALSE(m->IsReleaseMode());
}

TEST_F(ManagerTest, FullScreenRequestsAreRefusedUntilReadyAndAfterAnSdkError) {
  auto record = std::make_shared<kestrel::InterstitialResultEvents>();
  int fired = 0;
  record->OnFail.Add([&] { ++fired; });
  record->OnRewarded.Add([&] { ++fired; });
  api->state_after_init = kestrel::SDKStatus::Error;
  m->Init("develop", Recorder());
  // Requests are made before each step, so the first pass tests the manager before any frame has
  // run and the later ones test it on its way to the error.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(m->Async_RequestInterstitial(record));
    EXPECT_FALSE(m->Async_RequestReward(std::make_shared<kestrel::RewardResultEvents>()));
    EXPECT_FALSE(m->CanRequestInterstitial());
    Step();
  }
  EXPECT_EQ(m->State(), S::SDKInitError);
  EXPECT_TRUE(m->IsNeedUserInteractionState());
  api->state = kestrel::SDKStatus::Ready;  // final: nothing leaves SDKInitError
  Step();
  EXPECT_EQ(m->State(), S::SDKInitError);
  // The return value is the only answer to a refused request; no event of the record fires.
  EXPECT_EQ(fired, 0);
  // The refusal comes from the manager itself: the backend never hears of the request.
  EXPECT_EQ(std::count(api->calls.begin(), api->calls.end(), "RequestInterstitial"), 0);
  // Banner calls are not gated by the manager.
  m->ShowBanner(kestrel::AppAdPosition::Top);
  EXPECT_EQ(api->banner_positions.back(), kestrel::AppAdPosition::Top);
}

TEST_F(ManagerTest, ReadyForwardsRequestsAndTheBackendsAnswer) {
  StartReady();
  auto record = std::make_shared<kestrel::RewardResultEvents>();
  EXPECT_TRUE(m->Async_RequestReward(record));
  // The manager hands over the very same record, whereas the facade puts its own in front.
  EXPECT_EQ(api->reward, record);
  // Two separate refusals are tested: first the backend says it cannot take a request, then, with
  // that restored, it declines the request itself.
  api->can_request = false;
  EXPECT_FALSE(m->Async_RequestReward(record));
  api->can_request = true;
  api->accept = false;
  EXPECT_FALSE(m->Async_RequestInterstitial(std::make_shared<kestrel::InterstitialResultEvents>()));
}

TEST_F(ManagerTest, RevenueReachesListenersInTheNextExecutorUpdateAndIsDroppedWithoutOne) {
  StartReady();
  ASSERT_NE(api->ilrd, nullptr);
  auto rec =
      std::make_shared<kestrel::ILRDData>(kestrel::ILRDData{"AppLovinMax", "net", "unit", "BANNER", "USD", 0.01});
  // Sent while nobody listens, so the next update logs that fact and drops the record.
  kestrel::ILRDEventsHelper::OnRewardSafe(api->ilrd, rec);
  Step();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "OnRewardEvent is null."));
  std::vector<kestrel::ILRDDataPtr> got;
  m->OnRewardEvent.Add([&](kestrel::ILRDDataPtr d) { got.push_back(d); });
  Step(2);
  EXPECT_TRUE(got.empty());  // the dropped record is not delivered later

  kestrel::ILRDEventsHelper::OnRewardSafe(api->ilrd, rec);
  EXPECT_TRUE(got.empty());  // never inside the backend's call
  // Added after the recording listener, so got is filled before the exception. The exception is
  // logged, and the second record must still be delivered, which gives two entries.
  m->OnRewardEvent.Add([](kestrel::ILRDDataPtr) { throw std::runtime_error("analytics down"); });
  kestrel::ILRDEventsHelper::OnRewardSafe(api->ilrd, nullptr);  // a missing record is passed on
  Step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], rec);
  EXPECT_EQ(got[1], nullptr);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "OnRewardEvent Error: analytics down"));
}

TEST_F(ManagerTest, FailingStartEventIsLoggedAndStartUpGoesOn) {
  int calls = 0;
  // Assigned before StartReady, because the manager calls it during start-up. StartReady then
  // proves that the exception did not stop the start.
  m->StartAdSDKInitializeEvent = [&] {
    ++calls;
    throw std::runtime_error("hook failed");
  };
  StartReady();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "StartAdSDKInitializeEvent Error: hook failed"));
}

TEST_F(ManagerTest, ConsentStatusIsNotRequiredWhenTheSettingSkipsTheForm) {
  EXPECT_EQ(m->GetConsentStatus(), kestrel::UMPConsentStatus::Required);  // "develop" before Init: the backend answers
  StartReady("develop_skip_gdpr");
  EXPECT_EQ(m->IsSkipConsent(), std::optional<bool>(true));
  // The fake backend would answer Required, so NotRequired shows that the skip setting takes
  // precedence over it.
  EXPECT_EQ(m->GetConsentStatus(), kestrel::UMPConsentStatus::NotRequired);
}

TEST_F(ManagerTest, ConsentStatusComesFromTheBackendOtherwiseAndHooksAreForwarded) {
  StartReady();
  EXPECT_EQ(m->GetConsentStatus(), kestrel::UMPConsentStatus::Required);
  engine().SetApplicationFocus(false);
  engine().SetApplicationPause(true);
  engine().NotifyQuit();
  engine::Destroy(m->game_object());
  // Destruction is carried out with the frame, so one has to pass before OnDestroy can be expected
  // in the list.
  Step();
  // Comparing the whole list proves that each hook arrives once and in order, with false and true
  // written as 0 and 1.
  EXPECT_EQ(api->calls, (std::vector<std::string>{"Init:Ad", "Focus:0", "Pause:1", "Quit", "OnDestroy"}));
}

// Uses its own engine over an empty asset directory, so that the release settings cannot be found
// at first.
TEST(ManagerSettingsFailure, MissingReleaseFileAnswersFalseAndLeavesInitOpen) {
  testing_support::TempDir assets, data;
  engine::EngineConfig cfg;
  cfg.asset_root = assets.path();
  cfg.data_dir = data.path();
  engine::Engine eng(cfg);
  game::RegisterAdsTypes(eng.types());
  kestrel::AdEventExecutor::AutoCreateInstance();
  ads_test::FakeAdApi::Install();
  AppAdManagerV2* m = game::AdManagerAccess::GetOrCreate();
  std::vector<bool> results;
  m->Init("release", [&](bool r) { results.push_back(r); });
  EXPECT_EQ(results, std::vector<bool>{false});
  // A settings failure leaves the manager in NotInit, which is what allows the second Init below.
  EXPECT_EQ(m->State(), S::NotInit);

  std::filesystem::create_directories(assets.path() / "AdSettings");
  std::ifstream in(std::string(TALLORDER_TEST_ASSET_DIR) + "/AdSettings/AdSettingData.json");
  // The temporary stream is closed at the end of this statement, so the file is completely written
  // before Init reads it.
  std::ofstream(assets.path() / "AdSettings/AdSettingData.json") << in.rdbuf();
  m->Init("release", [&](bool r) { results.push_back(r); });
  eng.Step(1.0 / 60);
  // Still one answer: the second Init was accepted and therefore did not call back.
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(m->State(), S::ConsentComplete);
}

}  // namespace
