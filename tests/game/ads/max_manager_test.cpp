// The MAX manager over the SDK stand-in: release and development starts, unit set-up from the
// settings, requests and their single result, revenue records, consent and teardown.
#include <gtest/gtest.h>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/AppAdSettingsV2.h"
#include "game/ads/max/AppLovinMaxManager.h"
#include "sdk/max/MaxNetwork.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/EventRecorder.h"

using namespace kestrel;
using sdk::max::AdInfo;
using sdk::max::FormatProfile;

namespace {

// The manager is driven without the manager above it, so Frame has to call its Update. The
// constructor fixes the network's behaviour before a test starts anything. Tests build settings
// with Release or Custom, pass them to Start, then watch the recorded SDK calls and the revenue
// records.
class MaxManagerTest : public ads_test::AdsFixture {
 protected:
  MaxManagerTest() : rec_(engine()) {
    auto& p = net().profile();
    p.init_latency_s = 0.1;
    p.interstitial = FormatProfile{1.0, 0.5, 0.0, 0.012, {"Net"}};
    p.rewarded = FormatProfile{1.0, 0.5, 0.0, 0.025, {"Net"}};
    p.banner = FormatProfile{1.0, 0.2, 0.0, 0.001, {"Net"}};
    p.mrec = p.banner;
    p.watch_s = 1.0;
    // The handler stores records in the fixture as soon as it is called, so a test can read them
    // without waiting for the ad event executor.
    ilrd_->OnReward = [this](ILRDDataPtr d) { records_.push_back(std::move(d)); };
  }
  sdk::max::MaxNetwork& net() { return sdk::max::MaxNetwork::Of(); }
  int Calls(const char* name) const { return rec_.Count("max", name); }

  static std::shared_ptr<AppAdSettingsV2> Release() {
    auto s = std::make_shared<AppAdSettingsV2>();
    EXPECT_TRUE(s->InitAsync(std::optional<std::string>("release")));
    // The poll is limited to ten rounds, so settings that never finish loading fail the check
    // below instead of hanging the run.
    for (int i = 0; i < 10 && s->Status() == AppAdSettingsV2::SettingStatus::Loading; ++i) s->InitUpdate();
    EXPECT_EQ(s->Status(), AppAdSettingsV2::SettingStatus::Loaded);
    return s;
  }
  /// A development setting with the given unit ids (AD_TYPE → id).
  static std::shared_ptr<AppAdSettingsV2> Custom(std::initializer_list<std::pair<AD_TYPE, std::string>> units) {
    // Types left out of the list have no entry at all, which is a different case from an entry
    // with a blank id.
    auto setting = std::make_shared<AdSetting>();
    for (const auto& [t, id] : units) setting->UnitSettings.Set(t, UnitSetting{id});
    auto s = std::make_shared<AppAdSettingsV2>();
    EXPECT_TRUE(s->InitAsync(setting));
    return s;
  }
  /// Init, then steps (running the manager's per-frame step) until State is Ready.
  bool Start(std::shared_ptr<AppAdSettingsV2> settings, int budget = 120) {
    m_.Init(std::move(settings), nullptr, nullptr, ilrd_);
    return StepUntil([&] { return m_.State() == SDKStatus::Ready; }, budget);
  }
  // Tests the condition before each frame, so one that already holds costs no time, and once more
  // after the last frame, so a result from that frame still counts.
  template <class F>
  bool StepUntil(F done, int budget) {
    for (int i = 0; i < budget; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // The engine steps first and the manager updates after it, in every frame. It drives only m_, so
  // a test with a manager of its own must call Update itself.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Step();
      m_.Update();
    }
  }

  testing_support::EventRecorder rec_;
  std::shared_ptr<ILRDEvents> ilrd_ = std::make_shared<ILRDEvents>();
  std::vector<ILRDDataPtr> records_;
  // Declared last and so destroyed first, while the recorder, the revenue events and the record
  // list still exist.
  AppLovinMaxManager m_;
};

TEST_F(MaxManagerTest, ReleaseStartsTheSdkAtOnceAndLoadsTheFullScreenFormats) {
  auto settings = Release();
  m_.Init(settings, nullptr, nullptr, ilrd_);
  EXPECT_EQ(m_.State(), SDKStatus::Initializing);
  // With release settings the SDK is started inside Init, before any frame has run.
  EXPECT_EQ(Calls("initialize"), 1);
  EXPECT_TRUE(engine().GetOrAddModule<engine::AndroidBridge>().calls().empty());  // no advertising id is read
  ASSERT_TRUE(StepUntil([&] { return m_.State() == SDKStatus::Ready; }, 60));
  EXPECT_EQ(Calls("load_rewarded"), 1);
  EXPECT_EQ(Calls("load_interstitial"), 1);
  EXPECT_EQ(Calls("create_banner"), 0);  // views are created on their first show
  EXPECT_EQ(m_.BannerState(), eBannerState::Inited);
  EXPECT_TRUE(m_.IsImpressionDataReady());
  EXPECT_EQ(m_.AppOpenAdState(), eAppOpenState::None);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "AppOpenAd設定が見つからないためAppOpenAdを使用できません。"));
  // Ready means only that the SDK has started. The first ads are still loading then, so requests
  // become possible some frames later.
  ASSERT_TRUE(StepUntil([&] { return m_.CanRequestInterstitial() && m_.CanRequestReward(); }, 120));
  EXPECT_TRUE(m_.IsLoadedReward());
  EXPECT_EQ(m_.GetLoadedReward()->Type, "USD");
}

// Separate from MaxManagerTest because each row needs a manager of its own, created after the ads
// have been restarted.
class MaxDevStartTest : public ads_test::AdsFixture {};

TEST_F(MaxDevStartTest, DevelopmentStartNeedsAUsableAdvertisingId) {
  // The first and last rows use the same id and differ only in whether the call fails, so the last
  // proves that a failed call is enough to stop the start.
  struct Case {
    const char* id;
    bool fails;
    bool starts;
  } cases[] = {
      {"38400000-8cf0-11bd-b23e-10b96e40000d", false, true},
      {"00000000-0000-0000-0000-000000000000", false, false},
      {"", false, false},
      {"   ", false, false},
      {"38400000-8cf0-11bd-b23e-10b96e40000d", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.fails ? " (call fails)" : ""));
    // Gives each row a fresh start, so its counts begin at zero. The recorder and the network
    // reference are taken after it for the same reason.
    RestartAds();
    testing_support::EventRecorder rec(engine());
    sdk::max::MaxNetwork& net = sdk::max::MaxNetwork::Of();
    engine().GetOrAddModule<engine::AndroidBridge>().settings.advertising_id = c.id;
    engine().GetOrAddModule<engine::AndroidBridge>().settings.advertising_id_fails = c.fails;
    AppLovinMaxManager m;
    auto setting = std::make_shared<AppAdSettingsV2>();
    ASSERT_TRUE(setting->InitAsync(std::make_shared<AdSetting>()));
    m.Init(setting, nullptr, nullptr, nullptr);
    EXPECT_EQ(rec.Count("max", "initialize"), c.starts ? 1 : 0);
    // Without a usable id the application is asked to quit, so exactly one of the two happens: the
    // SDK starts or a quit is requested.
    EXPECT_EQ(engine().application().quit_requested(), !c.starts);
    if (c.starts) {
      EXPECT_TRUE(log().Contains(engine::LogLevel::Info, std::string("Advertising ID: ") + c.id));
      // The id is also registered as the only test device.
      EXPECT_EQ(net.test_device_ids(), std::vector<std::string>{c.id});
    } else {
      EXPECT_EQ(engine().application().exit_code(), 0);
      EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "広告IDが取得できませんでした。"));
    }
    // Holds for both outcomes: a started SDK has not finished inside Init, and a refused start
    // does not move to an error state.
    EXPECT_EQ(m.State(), SDKStatus::Initializing);
  }
}

TEST_F(MaxManagerTest, OnADesktopTheDevelopmentStartDoesNothing) {
  engine().application().platform = engine::RuntimePlatform::LinuxPlayer;
  m_.Init(Custom({}), nullptr, nullptr, ilrd_);
  // Plenty of frames for a start to show itself; the state must not move and no quit may be
  // requested.
  Frame(120);
  EXPECT_EQ(m_.State(), SDKStatus::Initializing);
  EXPECT_EQ(Calls("initialize"), 0);
  EXPECT_FALSE(engine().application().quit_requested());
}

TEST_F(MaxManagerTest, OnlyFormatsWithAUsableIdAreSetUp) {
  // Four situations at once: a usable id, a blank one, formats with no entry, and an image
  // interstitial, which this backend does not offer.
  ASSERT_TRUE(Start(Custom({{AD_TYPE::Reword, "r"}, {AD_TYPE::Banner, " "}, {AD_TYPE::ImageInterstitial, "img"}})));
  EXPECT_EQ(Calls("load_rewarded"), 1);
  EXPECT_EQ(Calls("load_interstitial"), 0);
  // The state says Inited even though there is no unit, so it does not tell whether an ad can be
  // requested; CanRequestInterstitial does.
  EXPECT_EQ(m_.InterstitialState(), eInterstitialState::Inited);
  Frame(60);
  EXPECT_TRUE(m_.CanRequestReward());
  EXPECT_FALSE(m_.CanRequestInterstitial());
  EXPECT_FALSE(m_.Async_RequestInterstitial(std::make_shared<InterstitialResultEvents>()));
  // The lines are counted because the request refused above must not log the missing setting a
  // second time.
  int missing = 0;
  for (const auto& line : log().entries())
    if (line.text == "インステ設定が見つからないためインステを使用できません。") ++missing;
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "バナーIDが設定されていないためバナーを使用できません。"));
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Info, "レクタングル設定が見つからないためレクタングルを使用できません。"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "AppLovinMaxでは静止画インステを使用できません。"));
  EXPECT_THROW(m_.Async_RequestImageInterstitial(nullptr), NotImplementedError);
  EXPECT_THROW(m_.OpenAdInspector(), NotImplementedError);
}

TEST_F(MaxManagerTest, RequestsAreAcceptedOnlyWithALoadedAdAndGetExactlyOneResult) {
  ASSERT_TRUE(Start(Release()));
  int results = 0;
  auto record = std::make_shared<RewardResultEvents>();
  // All three outcomes raise one counter, so a second result of a different kind is caught too.
  record->OnRewarded += [&] { ++results; };
  record->OnSkipped += [&] { ++results; };
  record->OnFail += [&] { ++results; };
  EXPECT_EQ(m_.RewardState(), eRewardState::Loading);
  EXPECT_FALSE(m_.Async_RequestReward(record));  // still loading
  ASSERT_TRUE(StepUntil([&] { return m_.CanRequestReward(); }, 120));
  // Long enough for the ad to load and time to pass after it, so a refused request that had been
  // kept would show itself.
  Frame(200);
  EXPECT_EQ(results, 0);  // the refused request never hears back

  ASSERT_TRUE(m_.Async_RequestReward(record));
  EXPECT_FALSE(m_.Async_RequestReward(std::make_shared<RewardResultEvents>()));  // showing
  ASSERT_TRUE(StepUntil([&] { return results > 0; }, 300));
  // Keeps running after the first result to catch a second one that comes late, and gives the next
  // ad time to load.
  Frame(300);
  EXPECT_EQ(results, 1);
  // One load at the start and one after the show.
  EXPECT_EQ(Calls("load_rewarded"), 2);  // the next ad loads after the show
  EXPECT_TRUE(m_.CanRequestReward());
}

TEST_F(MaxManagerTest, RevenueRecordsCarryThePlatformUnitAndCurrency) {
  ASSERT_TRUE(Start(Release()));
  // The callback is called directly to follow the fields: the network name becomes adSource, the
  // unit id and format are copied, 0.5 becomes the value, and the platform and currency are filled
  // in by the manager.
  m_.OnAdRevenuePaidEvent("unit-1", std::make_shared<AdInfo>(AdInfo{"unit-1", "BANNER", "Pelican", "", 0.5}));
  // Missing ad info still produces an entry, but a null one, so listeners must be ready for it.
  m_.OnAdRevenuePaidEvent("unit-2", nullptr);
  ASSERT_EQ(records_.size(), 2u);
  ASSERT_TRUE(records_[0]);
  EXPECT_EQ(records_[0]->platform, "AppLovinMax");
  EXPECT_EQ(records_[0]->adSource, "Pelican");
  EXPECT_EQ(records_[0]->adUnitName, "unit-1");
  EXPECT_EQ(records_[0]->adFormat, "BANNER");
  EXPECT_EQ(records_[0]->currency, "USD");
  EXPECT_EQ(records_[0]->value, 0.5);
  EXPECT_FALSE(records_[1]);

  // A shown interstitial pays through the SDK's revenue callback.
  records_.clear();
  ASSERT_TRUE(StepUntil([&] { return m_.CanRequestInterstitial(); }, 120));
  ASSERT_TRUE(m_.Async_RequestInterstitial(std::make_shared<InterstitialResultEvents>()));
  Frame(3);
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0]->adFormat, "INTER");
}

TEST_F(MaxManagerTest, ViewsNeedTheSdkAndTeardownReleasesEverything) {
  m_.ShowBanner(AppAdPosition::Bottom);
  m_.HideRectangle();
  int errors = 0;
  for (const auto& line : log().entries())
    if (line.text == "AppLovinMax は先に初期化する必要があります。") ++errors;
  // Each of the two calls made before Init logs the error once, and neither reaches the SDK.
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(Calls("create_banner"), 0);

  ASSERT_TRUE(Start(Release()));
  m_.ShowBanner(AppAdPosition::Bottom);
  ASSERT_EQ(Calls("create_banner"), 1);
  // The SDK has its own position names: Bottom is sent as BottomCenter.
  EXPECT_EQ(rec_.Of("max", "create_banner")[0].params["position"], "BottomCenter");
  EXPECT_TRUE(m_.IsBannerShowing());
  m_.ShowRectangle(std::nullopt);
  // A rectangle without a position is created in the centre of the screen.
  EXPECT_EQ(rec_.Of("max", "create_mrec")[0].params["position"], "Centered");
  EXPECT_GT(m_.GetRectangleSizeOnScreen().x, 0.0f);

  m_.SetAppOpenAdResultEvents(std::make_shared<AppOpenAdResultEvents>());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "AppLovinMax は AppOpenAd に対応していません。"));

  m_.OnDestroy();
  EXPECT_FALSE(m_.IsImpressionDataReady());
  // OnDestroy must remove its listeners from the SDK's callbacks, because those live on after the
  // manager and would call into a destroyed object.
  EXPECT_EQ(net().callbacks().Banner.OnAdRevenuePaidEvent.size(), 0u);
  EXPECT_EQ(net().callbacks().Rewarded.OnAdLoadedEvent.size(), 0u);
  EXPECT_EQ(m_.BannerState(), eBannerState::Dispose);
  EXPECT_EQ(m_.RewardState(), eRewardState::Dispose);
  // A disposed unit refuses requests, whatever it had loaded before.
  EXPECT_FALSE(m_.CanRequestReward());
}

TEST_F(MaxManagerTest, ConsentFollowsTheSdksConsentPlatform) {
  EXPECT_EQ(m_.ConsentStatus(), UMPConsentStatus::NotRequired);
  EXPECT_FALSE(m_.IsAvailableConsentForm());
  std::vector<UmpAsyncRunner::FormResult> results;
  m_.AsyncShowConsentForm([&](UmpAsyncRunner::FormResult r) { results.push_back(r); });
  // The answer is given a frame to arrive while there is still no supported platform, before the
  // next line changes that.
  Frame();
  net().profile().has_supported_cmp = true;
  EXPECT_EQ(m_.ConsentStatus(), UMPConsentStatus::Obtained);
  m_.AsyncShowConsentForm([&](UmpAsyncRunner::FormResult r) { results.push_back(r); });
  // A null callback is accepted and adds nothing, so the list ends with two results for three
  // calls.
  m_.AsyncShowConsentForm(nullptr);
  Frame();
  EXPECT_EQ(results, (std::vector<UmpAsyncRunner::FormResult>{UmpAsyncRunner::FormResult::ShowError,
                                                              UmpAsyncRunner::FormResult::Close}));
}

// A unit whose four attempts all failed rests in LoadError; the manager gives it a fresh load
// after 30 s, so the format comes back.
TEST_F(MaxManagerTest, AUnitRestingInLoadErrorIsReloadedAfterThirtySeconds) {
  // Set before Start, so that the very first load fails as well.
  net().profile().interstitial.fill_rate = 0.0;
  ASSERT_TRUE(Start(Release()));
  ASSERT_TRUE(StepUntil([&] { return m_.InterstitialState() == eInterstitialState::LoadError; }, 600));
  EXPECT_EQ(Calls("load_interstitial"), 4);
  // Stops short of the thirty seconds, so the count must still be 4.
  Frame(29 * 60);
  EXPECT_EQ(Calls("load_interstitial"), 4);
  // Raised before the reload is due, so the fifth load finds an ad. The 120 frames after it cover
  // the rest of the wait and the loading.
  net().profile().interstitial.fill_rate = 1.0;
  ASSERT_TRUE(StepUntil([&] { return m_.CanRequestInterstitial(); }, 120));
  EXPECT_EQ(Calls("load_interstitial"), 5);
}

}  // namespace

namespace {

// An outcome already queued on the ad event executor when the manager goes is dropped.
TEST_F(MaxManagerTest, AQueuedOutcomeOutlivesItsManagerHarmlessly) {
  // Held by pointer so that it can be destroyed in the middle of the test. The loop below updates
  // it by hand, as Frame only serves the fixture's manager.
  auto m = std::make_unique<AppLovinMaxManager>();
  m->Init(Release(), nullptr, nullptr, ilrd_);
  for (int i = 0; i < 120 && !m->CanRequestInterstitial(); ++i) {
    Step();
    m->Update();
  }
  int results = 0;
  auto record = std::make_shared<InterstitialResultEvents>();
  record->OnRewarded += [&] { ++results; };
  ASSERT_TRUE(m->Async_RequestInterstitial(record));
  // The id is read from the recorded show call, so the event raised next belongs to the unit that
  // is really showing.
  const std::string id = rec_.Of("max", "show_interstitial").at(0).params["ad_unit_id"];
  // Closing the ad puts its outcome on the executor's queue. No frame runs before the manager is
  // destroyed, so the outcome is still waiting there.
  net().callbacks().Interstitial.OnAdHiddenEvent.Raise(id, nullptr);
  m->OnDestroy();
  m.reset();
  // Gives the executor several updates to work through its queue. The queued outcome must neither
  // touch the destroyed manager nor reach the listener.
  Step(3);
  EXPECT_EQ(results, 0);
}

}  // namespace
