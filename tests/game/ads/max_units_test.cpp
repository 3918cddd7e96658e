// The MAX backend's ad units over the SDK stand-in with its network silenced: the tests raise the
// SDK callbacks themselves and watch the SDK calls on the event stream.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/AdEventExecutor.h"
#include "game/ads/max/AppAppLovinAdAppOpen.h"
#include "game/ads/max/AppAppLovinAdBanner.h"
#include "game/ads/max/AppAppLovinAdRectangle.h"
#include "game/ads/max/AppApplovinAdInterstitial.h"
#include "game/ads/max/AppApplovinAdReward.h"
#include "game/ads/max/AppLovinMaxAdPositionUtil.h"
#include "sdk/max/MaxNetwork.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/EventRecorder.h"
#include "engine/platform/Screen.h"

using namespace kestrel;
using sdk::max::AdInfo;
using sdk::max::AdInfoPtr;
using sdk::max::BannerPosition;
using sdk::max::ErrorCode;
using sdk::max::ErrorInfo;

namespace {

// Drives the game's MAX ad units (rewarded, interstitial, app open, banner, rectangle) by hand and
// checks their state, the SDK requests they make and the events they raise. A test sets a unit up
// with Init and then Load or SetUp, raises an SDK callback for the unit's id, and steps the
// engine. Time moves only when a test steps it, and the units act on elapsed time only in their
// own Update, so the order of Step and Update matters. Events meant for the game mostly go through
// AdEventExecutor and surface on the next Step. The recorder, the log and the callback lists are
// shared by the units of one test, so counts add up across loop passes.
class MaxUnitsTest : public ads_test::AdsFixture {
 protected:
  MaxUnitsTest() : rec_(engine()) { net().network_answers = false; }
  sdk::max::MaxNetwork& net() { return sdk::max::MaxNetwork::Of(); }
  sdk::max::MaxCallbacks& cb() { return net().callbacks(); }
  testing_support::EventRecorder& rec() { return rec_; }
  // Counts from the start of the test and is not reset, so a test that loops compares against the
  // running total or a baseline taken beforehand.
  int Calls(const char* name) { return rec_.Count("max", name); }
  // The ad unit id is left unset because the id passed to Raise decides which unit reacts. The
  // format says REWARDED even when the info is raised for an interstitial or a banner; those tests
  // do not look at it.
  static AdInfoPtr Ad(double revenue = 0.25) {
    auto a = std::make_shared<AdInfo>();
    a->NetworkName = "Net";
    a->AdFormat = "REWARDED";
    a->Revenue = revenue;
    return a;
  }
  /// Steps frames, calling `unit.Update()` after each (as the manager does), until `done` holds.
  template <class U, class F>
  int StepUnitUntil(U& unit, F done, int budget = 600) {
    // Counting from 1 makes the result the number of frames stepped. If the budget runs out the
    // result is -1, which fails a caller's lower bound instead of passing for a short wait.
    for (int f = 1; f <= budget; ++f) {
      // The clock moves first, so the unit's Update sees the new time and `done` is asked about
      // the state after both.
      Step();
      unit.Update();
      if (done()) return f;
    }
    return -1;
  }
  template <class U>
  void StepUnit(U& unit, int frames) {
    for (int f = 0; f < frames; ++f) {
      Step();
      unit.Update();
    }
  }

 private:
  testing_support::EventRecorder rec_;
};

// Counts the outcomes a rewarded unit raises. The listeners capture `this`, so the object has to
// stay at its address for as long as those events can still be raised.
struct RewardCounts {
  int rewarded = 0, skipped = 0, failed = 0;
  std::string message;
  std::shared_ptr<AppAdRewardEvents> Make() {
    auto e = std::make_shared<AppAdRewardEvents>();
    e->OnRewarded += [this] { ++rewarded; };
    e->OnSkipped += [this] { ++skipped; };
    e->OnShowFailed += [this](const std::string& m) {
      ++failed;
      message = m;
    };
    // A rewarded unit's load result is watched through State() only, so either load event fails
    // the test at once. The banner unit, by contrast, does raise its load events.
    e->OnLoaded += [] { ADD_FAILURE() << "a unit raised OnLoaded"; };
    e->OnLoadFailed += [](const std::string&) { ADD_FAILURE() << "a unit raised OnLoadFailed"; };
    return e;
  }
};

// A ready rewarded unit: initialised, loaded once, the SDK answered "loaded".
struct ReadyReward {
  AppApplovinAdReward unit{std::make_unique<RetryTask>()};
  RewardCounts counts;
  // The order matters: the callback has to find the unit already loading "r". The revenue of 0.25
  // given here is what GetLoadedReward later returns as the amount.
  explicit ReadyReward(sdk::max::MaxCallbacks& cb) {
    unit.Init();
    unit.Load("r", counts.Make());
    cb.Rewarded.OnAdLoadedEvent.Raise("r", std::make_shared<AdInfo>(AdInfo{"r", "REWARDED", "Net", "", 0.25}));
  }
};

TEST_F(MaxUnitsTest, FourFailedLoadsRestInLoadErrorAndNoFifthRequestIsMade) {
  AppApplovinAdReward unit(std::make_unique<RetryTask>());
  RewardCounts counts;
  // The refused call sends nothing to the SDK: the first pass of the loop below still expects a
  // count of 1.
  EXPECT_FALSE(unit.Load("r", counts.Make()));  // never initialised
  EXPECT_TRUE(unit.Init());
  EXPECT_FALSE(unit.Init());
  ASSERT_TRUE(unit.Load("r", counts.Make()));
  EXPECT_FALSE(unit.Load("r", counts.Make()));  // a load in flight is not restarted
  // One first request plus three retries makes four. On entering pass n the SDK has had n
  // requests; the 70 frames after the failure, about 1.17 seconds, outlast the one-second retry
  // wait, so request n+1 is out before the next pass. After the fourth failure no retry is left.
  for (int attempt = 1; attempt <= 4; ++attempt) {
    ASSERT_EQ(Calls("load_rewarded"), attempt);
    EXPECT_EQ(unit.State(), eRewardState::Loading);
    cb().Rewarded.OnAdLoadFailedEvent.Raise("r", ErrorInfo{ErrorCode::NoFill, "No fill"});
    StepUnit(unit, 70);
  }
  EXPECT_EQ(unit.State(), eRewardState::LoadError);
  // Ten seconds, many times the retry interval, so a stray fifth request would have shown up.
  StepUnit(unit, 600);
  EXPECT_EQ(Calls("load_rewarded"), 4);
  EXPECT_EQ(unit.State(), eRewardState::LoadError);
  EXPECT_FALSE(unit.GetLoadedReward());
  // ReLoad takes no arguments and reuses the id and events from Load. It also starts afresh from
  // LoadError, where the automatic retries have ended.
  EXPECT_TRUE(unit.ReLoad());
  EXPECT_EQ(Calls("load_rewarded"), 5);
}

TEST_F(MaxUnitsTest, FailFailSuccessRetriesOneSecondAfterEachFailure) {
  AppApplovinAdInterstitial unit(std::make_unique<RetryTask>());
  unit.Init();
  unit.Load("i", std::make_shared<AppAdInterstitialEvents>());
  for (int failure = 1; failure <= 2; ++failure) {
    cb().Interstitial.OnAdLoadFailedEvent.Raise("i", ErrorInfo{ErrorCode::NoFill, "No fill"});
    // Load made request 1, so the wait after the first failure ends at request 2 and the wait
    // after the second at request 3.
    const int frames = StepUnitUntil(unit, [&] { return Calls("load_interstitial") == failure + 1; });
    // One second is 60 frames of 1/60 s; summing floats may push the retry to frame 61, hence the
    // range. A timeout gives -1 and fails here.
    EXPECT_GE(frames, 60) << failure;
    EXPECT_LE(frames, 61) << failure;
    EXPECT_EQ(unit.State(), eInterstitialState::Loading);
  }
  cb().Interstitial.OnAdLoadedEvent.Raise("other", Ad());  // another unit's ad changes nothing
  EXPECT_EQ(unit.State(), eInterstitialState::Loading);
  cb().Interstitial.OnAdLoadedEvent.Raise("i", Ad());
  EXPECT_EQ(unit.State(), eInterstitialState::Ready);
  EXPECT_TRUE(unit.CanShow());
}

TEST_F(MaxUnitsTest, RewardedOutcomeIsReportedSixtyOneFramesAfterTheClose) {
  // The three cases show that the wait has a fixed length: a reward that arrives early or during
  // the wait changes which event is raised, not when.
  struct Case {
    const char* name;
    int reward_at;  // frames after hidden; -1 before hidden; 0 never
    int rewarded, skipped;
  } cases[] = {{"reward before hidden", -1, 1, 0}, {"reward 30 frames after hidden", 30, 1, 0}, {"no reward", 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadyReward r(cb());
    ASSERT_TRUE(r.unit.Show());
    // A second Show is refused while the ad is already showing.
    EXPECT_FALSE(r.unit.Show());
    EXPECT_EQ(r.unit.State(), eRewardState::Showing);
    if (c.reward_at < 0) cb().Rewarded.OnAdReceivedRewardEvent.Raise("r", {"coins", 1}, Ad());
    // Closing starts the wait. The outcome is held back because the SDK may deliver the reward
    // after the hidden callback.
    cb().Rewarded.OnAdHiddenEvent.Raise("r", Ad());
    int frame = 0;
    // The limit of 200 ends the loop if no outcome is ever raised; the check for 61 then fails
    // instead of the test hanging.
    while (r.counts.rewarded + r.counts.skipped == 0 && frame < 200) {
      ++frame;
      // Update runs before Step here, the reverse of StepUnit. What the unit queues in its 61st
      // Update is raised by the Step of the same pass, so `frame` counts the unit's updates
      // exactly.
      r.unit.Update();
      if (frame == c.reward_at) cb().Rewarded.OnAdReceivedRewardEvent.Raise("r", {"coins", 1}, Ad());
      Step();  // the executor raises what the unit queued
    }
    EXPECT_EQ(frame, 61);
    EXPECT_EQ(r.counts.rewarded, c.rewarded);
    EXPECT_EQ(r.counts.skipped, c.skipped);
    EXPECT_EQ(r.unit.State(), eRewardState::Showing);                      // until the manager reloads
    cb().Rewarded.OnAdReceivedRewardEvent.Raise("r", {"coins", 1}, Ad());  // too late: no effect
    // Longer than the 61-frame wait, so a second report caused by the late reward would have
    // surfaced by now.
    StepUnit(r.unit, 100);
    EXPECT_EQ(r.counts.rewarded + r.counts.skipped, 1);
    EXPECT_TRUE(r.unit.ReLoad());
    EXPECT_EQ(r.unit.State(), eRewardState::Loading);
    // The next pass makes a new unit with the same id "r". Dispose takes this one's handlers off
    // the shared callbacks first.
    r.unit.Dispose();
  }
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Rewarded ad full screen content closed."));
}

TEST_F(MaxUnitsTest, DisplayFailureReportsTheMessageOnlyAndStaysInShowError) {
  ReadyReward r(cb());
  ASSERT_TRUE(r.unit.Show());
  // Only the text "broken" reaches OnShowFailed, without the error code; the banner's load failure
  // below puts the code in front.
  cb().Rewarded.OnAdDisplayFailedEvent.Raise("r", ErrorInfo{ErrorCode::AdDisplayFailed, "broken"}, Ad());
  EXPECT_EQ(r.unit.State(), eRewardState::ShowError);
  // 120 frames outlast the 61-frame outcome wait, which shows that a failed display does not also
  // end as skipped.
  StepUnit(r.unit, 120);
  EXPECT_EQ(r.counts.failed, 1);
  EXPECT_EQ(r.counts.message, "broken");
  EXPECT_EQ(r.counts.rewarded + r.counts.skipped, 0);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Rewarded ad full screen content failed."));

  AppApplovinAdInterstitial inter(std::make_unique<RetryTask>());
  auto ev = std::make_shared<AppAdInterstitialEvents>();
  std::vector<std::string> seen;
  // The interstitial reports its close through OnRewarded, although no reward is involved.
  ev->OnRewarded += [&] { seen.push_back("closed"); };
  ev->OnShowFailed += [&](const std::string& m) { seen.push_back("failed:" + m); };
  inter.Init();
  inter.Load("i", ev);
  cb().Interstitial.OnAdLoadedEvent.Raise("i", Ad());
  ASSERT_TRUE(inter.Show());
  cb().Interstitial.OnAdDisplayFailedEvent.Raise("i", ErrorInfo{ErrorCode::AdDisplayFailed, "x"}, Ad());
  EXPECT_EQ(inter.State(), eInterstitialState::ShowError);
  // The failure is only queued when the SDK callback is raised; this step delivers it, so it lands
  // in `seen` ahead of the close.
  Step();
  // ReLoad is the way out of ShowError: the next loaded callback makes the unit ready, and it can
  // be shown again with the same events.
  inter.ReLoad();
  cb().Interstitial.OnAdLoadedEvent.Raise("i", Ad());
  ASSERT_TRUE(inter.Show());
  cb().Interstitial.OnAdHiddenEvent.Raise("i", Ad());
  Step();  // the close is reported at once, with no frame wait
  EXPECT_EQ(seen, (std::vector<std::string>{"failed:x", "closed"}));
  EXPECT_EQ(inter.State(), eInterstitialState::Showing);
}

TEST_F(MaxUnitsTest, AReadyAdOlderThanFiftySevenMinutesIsReloaded) {
  ReadyReward r(cb());
  // The reward info is built from the ad's revenue as an amount in USD, not from the "coins"
  // reward the SDK hands out on viewing.
  EXPECT_EQ(r.unit.GetLoadedReward()->Type, "USD");
  EXPECT_EQ(r.unit.GetLoadedReward()->Amount, 0.25);
  // 57 minutes are 3420 seconds, so at 3400 the ad is still 20 seconds short of the limit and
  // stays ready.
  engine().Step(3400.0);
  r.unit.Update();
  EXPECT_EQ(r.unit.State(), eRewardState::Ready);
  EXPECT_EQ(Calls("load_rewarded"), 1);
  engine().Step(30.0);  // 57 minutes and 10 seconds since the load started
  r.unit.Update();
  EXPECT_EQ(r.unit.State(), eRewardState::Loading);
  EXPECT_FALSE(r.unit.CanShow());
  EXPECT_EQ(Calls("load_rewarded"), 2);
  EXPECT_TRUE(r.unit.GetLoadedReward());  // the aging ad's info stays until the next answer
}

TEST_F(MaxUnitsTest, DisposedUnitsIgnoreCallbacksAndUnsubscribe) {
  ReadyReward r(cb());
  // The unit is the only subscriber, so the sizes of 0 after Dispose mean that its own handler was
  // removed.
  EXPECT_EQ(cb().Rewarded.OnAdLoadedEvent.size(), 1u);
  r.unit.Dispose();
  EXPECT_EQ(r.unit.State(), eRewardState::Dispose);
  EXPECT_EQ(cb().Rewarded.OnAdLoadedEvent.size(), 0u);
  EXPECT_EQ(cb().Rewarded.OnAdReceivedRewardEvent.size(), 0u);
  EXPECT_FALSE(r.unit.Load("r", nullptr));
  EXPECT_FALSE(r.unit.Show());
  {
    // Goes out of scope with a load in flight, and its null events object must not matter either.
    AppApplovinAdInterstitial gone(std::make_unique<RetryTask>());
    gone.Init();
    gone.Load("i", nullptr);
  }
  // A unit destroyed without Dispose leaves handlers that do nothing.
  cb().Interstitial.OnAdLoadFailedEvent.Raise("i", ErrorInfo{});
  // Gives the executor a frame to run anything the late callback might have queued.
  Step();
}

TEST_F(MaxUnitsTest, AppOpenPlaceholderIsReadyButNeverShows) {
  AppAppLovinAdAppOpen unit;
  EXPECT_FALSE(unit.Load("a", nullptr));
  EXPECT_TRUE(unit.Init());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "IronSource AppOpen Ads is not supported."));
  // ReLoad has nothing to repeat until a Load has been accepted; the same call succeeds at the end
  // of the test.
  EXPECT_FALSE(unit.ReLoad());
  EXPECT_TRUE(unit.Load("a", std::make_shared<AppAdAppOpenAdEvents>()));
  // Ready follows directly from Load, with no SDK answer, so a caller cannot take Ready to mean
  // that Show will work.
  EXPECT_EQ(unit.State(), eAppOpenState::Ready);
  EXPECT_FALSE(unit.Show());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "IronSource AppOpen Ads is not supported."));
  // Together these calls track whether another ad is covering the screen: OnShowedOtherAd answers
  // true after OnShowOtherAd and false once that ad has failed to show.
  unit.OnShowOtherAd();
  EXPECT_TRUE(unit.OnShowedOtherAd());
  unit.OnFailedToShowOtherAd();
  EXPECT_FALSE(unit.OnShowedOtherAd());
  EXPECT_TRUE(unit.ReLoad());
  EXPECT_EQ(rec().Count("max"), 0);  // nothing asked of the SDK
}

// --- view units -------------------------------------------------------------------------------------

TEST_F(MaxUnitsTest, BannerIsCreatedOnceAndAnewOnAMoveOrWithAge) {
  AppAppLovinAdBanner banner;
  banner.Show(BannerPosition::BottomCenter);  // before Init: nothing
  EXPECT_FALSE(banner.IsShow());
  banner.Init();
  auto ev = std::make_shared<AppAdBannerEvents>();
  // SetUp only stores the id and the events. The SDK view is made on the first Show, hence no SDK
  // calls yet.
  banner.SetUp("b", ev);
  EXPECT_EQ(rec().Count("max"), 0);

  banner.Show(BannerPosition::BottomCenter);
  EXPECT_EQ(banner.State(), eBannerState::Ready);
  ASSERT_EQ(Calls("create_banner"), 1);
  EXPECT_EQ(rec().Of("max", "create_banner")[0].params["position"], "BottomCenter");
  EXPECT_EQ(Calls("show_banner"), 1);

  // Well below the 57-minute age limit, so the next Show at the same position keeps the view and
  // only asks the SDK to show it again.
  engine().Step(600.0);  // ten minutes later
  banner.Update();
  banner.Show(BannerPosition::BottomCenter);
  EXPECT_EQ(Calls("create_banner"), 1);
  EXPECT_EQ(Calls("show_banner"), 2);

  banner.Show(BannerPosition::TopLeft);
  EXPECT_EQ(Calls("create_banner"), 2);
  EXPECT_EQ(rec().Of("max", "create_banner")[1].params["position"], "TopLeft");
  // No position means keep the current one, so nothing is created and the banner stays at TopLeft.
  banner.Show(std::nullopt);
  EXPECT_EQ(Calls("create_banner"), 2);
  EXPECT_EQ(banner.AdPosition(), BannerPosition::TopLeft);

  // Hide keeps the SDK view. The two destroy calls counted below come from the two creations, the
  // first of which had no earlier view to replace.
  banner.Hide();
  EXPECT_FALSE(banner.IsShow());
  EXPECT_EQ(Calls("hide_banner"), 1);
  EXPECT_EQ(Calls("destroy_banner"), 2);  // every creation destroys first
  banner.Show(std::nullopt);
  EXPECT_EQ(Calls("create_banner"), 2);  // the same view shows again

  banner.Dispose();
  EXPECT_EQ(banner.State(), eBannerState::Dispose);
  EXPECT_EQ(cb().Banner.OnAdLoadedEvent.size(), 0u);
}

TEST_F(MaxUnitsTest, AViewReCreatedAfterFiftySevenMinutesIsShownAgainOnlyIfItWasShowing) {
  struct Case {
    const char* kind;
    bool showing;
  } cases[] = {{"banner", true}, {"banner", false}, {"mrec", true}, {"mrec", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.showing ? " showing" : " hidden"));
    const bool mrec = std::string(c.kind) == "mrec";
    // Both kinds are constructed in each pass, but only the one under test is initialised and gets
    // the id.
    AppAppLovinAdBanner banner;
    AppAppLovinAdRectangle rect;
    if (mrec) {
      rect.Init();
      rect.SetUp("v", std::make_shared<AppAdRectangleEvents>());
      rect.Show(std::nullopt);
      if (!c.showing) rect.Hide();
    } else {
      banner.Init();
      banner.SetUp("v", std::make_shared<AppAdBannerEvents>());
      banner.Show(std::nullopt);
      if (!c.showing) banner.Hide();
    }
    auto update = [&] { mrec ? rect.Update() : banner.Update(); };
    const std::string create = std::string("create_") + c.kind, show = std::string("show_") + c.kind;
    // Baselines for this pass, since the counts still include earlier cases and the first Show
    // above.
    const int creates = Calls(create.c_str()), shows = Calls(show.c_str());
    // One minute past the 57-minute limit. The next Update re-creates the view, and a hidden one
    // must come back hidden, without a show call.
    engine().Step(58 * 60.0);
    update();
    update();  // the next steps leave the fresh view alone
    EXPECT_EQ(Calls(create.c_str()), creates + 1);
    EXPECT_EQ(Calls(show.c_str()), shows + (c.showing ? 1 : 0));
    auto views = net().view_states();
    // Banner and rectangle share the id "v", so the kind has to match as well.
    auto v = std::find_if(views.begin(), views.end(), [&](const auto& s) {
      return s.ad_unit_id == "v" && (s.kind == sdk::max::ViewKind::MRec) == mrec;
    });
    ASSERT_NE(v, views.end());
    EXPECT_EQ(v->visible, c.showing);
    EXPECT_EQ(mrec ? rect.IsShow() : banner.IsShow(), c.showing);
    mrec ? rect.Dispose() : banner.Dispose();
  }
}

TEST_F(MaxUnitsTest, ViewCallbacksLogAndRaiseButLeaveTheStateAlone) {
  AppAppLovinAdBanner banner;
  banner.Init();
  auto ev = std::make_shared<AppAdBannerEvents>();
  std::vector<std::string> seen;
  ev->OnLoaded += [&] { seen.push_back("loaded"); };
  ev->OnLoadFailed += [&](const std::string& m) { seen.push_back("failed:" + m); };
  ev->OnAdContentOpened += [&] { seen.push_back("opened"); };
  // A single handler set by assignment. It runs inside the SDK callback itself and not through the
  // executor, which is why "opened-now" comes before the failure raised two callbacks earlier.
  ev->OnAdContentOpenedNoSafe = [&] { seen.push_back("opened-now"); };
  banner.SetUp("b", ev);
  banner.Show(std::nullopt);
  cb().Banner.OnAdLoadFailedEvent.Raise("b", ErrorInfo{ErrorCode::NoFill, "No fill"});
  cb().Banner.OnAdLoadedEvent.Raise("other", Ad());
  cb().Banner.OnAdClickedEvent.Raise("b", Ad());
  EXPECT_EQ(seen, (std::vector<std::string>{"opened-now"}));
  Step();
  // The failure text is the error code's name joined to the message with no separator: NoFill and
  // "No fill" give "NoFillNo fill". "loaded" is absent because that callback was for another id.
  EXPECT_EQ(seen, (std::vector<std::string>{"opened-now", "failed:NoFillNo fill", "opened"}));
  // Even a failed load leaves the banner Ready.
  EXPECT_EQ(banner.State(), eBannerState::Ready);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info,
                             "Banner HandleFailedToReceiveAd event received with message: NoFillNo fill"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Banner HandleAdClicked event received"));
}

TEST_F(MaxUnitsTest, RectangleShowsAtTopOrBottomCentreAndReportsItsSize) {
  AppAppLovinAdRectangle rect;
  rect.Init();
  EXPECT_EQ(rect.GetSizeOnScreen(), engine::Vector2(0.0f, 0.0f));
  rect.SetUp("m", std::make_shared<AppAdRectangleEvents>());
  EXPECT_EQ(rect.AdPosition(), BannerPosition::Centered);
  // Moves the rectangle from its initial Centered to BottomCenter and creates the view there.
  rect.Show(PxRectanglePosition::DefaultPosition());
  EXPECT_EQ(Calls("create_mrec"), 1);
  EXPECT_EQ(Calls("show_mrec"), 1);
  EXPECT_EQ(rect.AdPosition(), BannerPosition::BottomCenter);
  // The size is 300 by 250 density-independent units, with 160 dpi as scale 1. At 320 dpi the
  // scale is 2 and the result 600 by 500 pixels.
  const float scale = engine().screen().dpi / 160.0f;
  EXPECT_EQ(rect.GetSizeOnScreen(), engine::Vector2(300.0f * scale, 250.0f * scale));
  PxRectanglePosition high;
  // Giving an upper pixel position selects TopCenter. The 100 itself is not passed on as an offset
  // in the recorded position.
  high.AdUpPosPxYOnScreen = 100.0f;
  rect.Show(high);
  EXPECT_EQ(Calls("create_mrec"), 2);
  EXPECT_EQ(rec().Of("max", "create_mrec")[1].params["position"], "TopCenter");
  // The same position again needs no new view.
  rect.Show(high);
  EXPECT_EQ(Calls("create_mrec"), 2);
  cb().MRec.OnAdLoadedEvent.Raise("m", Ad());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Info, "Rectangle HandleAdLoaded event received"));
}

TEST(MaxPositionUtil, BannerPositionsMapByTheTable) {
  using P = AppAdPosition;
  const std::pair<P, BannerPosition> table[] = {
      {P::Top, BannerPosition::TopCenter},         {P::Bottom, BannerPosition::BottomCenter},
      {P::TopLeft, BannerPosition::TopLeft},       {P::TopRight, BannerPosition::TopRight},
      {P::BottomLeft, BannerPosition::BottomLeft}, {P::BottomRight, BannerPosition::BottomRight},
      {P::Center, BannerPosition::Centered}};
  for (const auto& [from, to] : table)
    EXPECT_EQ(AppLovinMaxAdPositionUtil::BannerAppAdPositionToAppLovinBannerPosition(from), to);
  // An absent position stays absent, so it is not turned into a default on the way.
  EXPECT_FALSE(AppLovinMaxAdPositionUtil::BannerAppAdPositionToAppLovinBannerPosition(std::nullopt));
  // A value outside the enumeration throws instead of falling back to some position.
  EXPECT_THROW(AppLovinMaxAdPositionUtil::BannerAppAdPositionToAppLovinBannerPosition(static_cast<P>(42)),
               std::out_of_range);
}

}  // namespace
