// The dummy backend with its template, driven through the UI event system: the whole ad flow
// from start-up to a pressed button, each view's buttons, banner parts, rectangle placement, the
// app-open ad on focus, and a missing template.
#include <gtest/gtest.h>

#include <fstream>

#include "game/ads/AdEventExecutor.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/ads/dummy/DmyAdController.h"
#include "game/ads/dummy/DmyAdViews.h"
#include "game/ads/dummy/DmyAdsSDK.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/TempDir.h"

using game::AdManagerAccess;
using kestrel::DmyAdController;
using S = kestrel::AppAdManagerV2::eState;

namespace {

// Listeners add to these tallies by reference, so a callback that fires twice shows up as 2
// instead of passing as a plain "it happened".
struct Counts {
  int fail = 0, rewarded = 0, skipped = 0;
};

// The cases run the real facade, manager and dummy backend. A test calls Boot, asks for an ad
// through the facade, fetches the view from ctrl() and presses its buttons. The override is set in
// the constructor, so it is in place before Boot creates the manager.
class DummyTest : public ads_test::AdsFixture {
 protected:
  // The build's backend is the MAX one; these cases put the dummy backend in its place.
  DummyTest() { UseDummyBackend(); }
  // The override is a function that builds a new backend on each call, so no backend instance is
  // shared through it.
  static void UseDummyBackend() {
    kestrel::AdApiFactory::SetOverride([] { return std::make_unique<kestrel::DmyAdsSDK>(); });
  }
  // The game's start-up: the facade creates the manager, which starts in "release" mode with the
  // dummy backend.
  kestrel::AppAdManagerV2* Boot(std::vector<S>* states = nullptr) {
    auto* m = AdManagerAccess::GetOrCreate();
    // A good start never calls this callback, so any call fails the test, whichever value it
    // brings.
    m->Init("release", [](bool ok) { ADD_FAILURE() << "settings refused: " << ok; });
    if (states) states->push_back(m->State());
    // Start-up moves one state per frame, so three frames lead from NotInit through
    // ConsentComplete and SDKInit to Ready. With the entry taken right after Init, states ends up
    // with four elements.
    for (int i = 0; i < 3; ++i) {
      Step();
      if (states) states->push_back(m->State());
    }
    return m;
  }
  // Dereferences the controller unchecked, so call it only after Boot has brought the template up.
  DmyAdController& ctrl() { return *DmyAdController::Instance(); }
  // Returns a reference to the live list. Tests copy its size before a click, because the list
  // itself grows with the click.
  const std::vector<std::string>& urls() { return engine().application().opened_urls(); }
};

TEST_F(DummyTest, StartUpThenAnInterstitialClosedWithItsButtonRewardsTheCallerOnce) {
  std::vector<S> states;
  auto* m = Boot(&states);
  // The first entry is read in the same frame as Init, which is why it is still NotInit.
  EXPECT_EQ(states, (std::vector<S>{S::NotInit, S::ConsentComplete, S::SDKInit, S::Ready}));
  ASSERT_NE(DmyAdController::Instance(), nullptr);
  EXPECT_TRUE(AdManagerAccess::IsInterstitialAdReady());

  Counts c;
  auto record = std::make_shared<kestrel::InterstitialResultEvents>();
  record->OnRewarded.Add([&] { ++c.rewarded; });
  record->OnFail.Add([&] { ++c.fail; });
  AdManagerAccess::ShowInterstitialSimple(AdManagerAccess::InterstitialPlacement::GameClear, record);
  auto* view = ctrl().interstitial_view();
  // No frame has passed since the request: the view opens inside the call.
  ASSERT_TRUE(view->game_object()->active_self());
  EXPECT_TRUE(AdManagerAccess::IsInterstitialAdWorking());
  Step();
  // A passing frame alone brings no outcome; the player has to press a button.
  EXPECT_EQ(c.rewarded + c.fail, 0);

  engine::Button* close = view->reward_close_button_ref();
  // The centre is taken while the view is open, because the second click below must hit the same
  // screen point after the view has closed.
  const engine::Vector2 at = close->GetComponent<engine::RectTransform>()->screen_rect().center();
  Click(close);
  EXPECT_EQ(c.rewarded, 1);
  EXPECT_EQ(c.fail, 0);
  EXPECT_FALSE(view->game_object()->active_self());
  EXPECT_FALSE(AdManagerAccess::IsInterstitialAdWorking());
  testing_support::PointerDriver(engine()).Click(at);  // the view is gone: nothing more arrives
  EXPECT_EQ(c.rewarded, 1);
  EXPECT_EQ(m->State(), S::Ready);
}

TEST_F(DummyTest, RewardedViewButtons) {
  Boot();
  struct Case {
    const char* name;
    // A pointer to a const getter of the base view lets the table name a button now and apply it
    // to the reward view later.
    engine::Button* (kestrel::DmyAdBase::*button)() const;
    int rewarded, skipped;
    // Also decides the expected number of opened URLs: the click row stays open and adds one, the
    // two closing rows add none.
    bool stays_open;
  };
  const Case cases[] = {
      {"reward-close", &kestrel::DmyAdBase::reward_close_button_ref, 1, 0, false},
      {"skip", &kestrel::DmyAdBase::skip_button_ref, 0, 1, false},
      {"click", &kestrel::DmyAdBase::click_button_ref, 0, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Counts c;
    auto record = std::make_shared<kestrel::RewardResultEvents>();
    record->OnRewarded.Add([&] { ++c.rewarded; });
    record->OnSkipped.Add([&] { ++c.skipped; });
    record->OnFail.Add([&] { ++c.fail; });
    // The list keeps growing from row to row, so each row compares against its own starting size.
    const std::size_t urls_before = urls().size();
    ASSERT_TRUE(AdManagerAccess::ShowReward(AdManagerAccess::RewardPlacement::Revive, record));
    auto* view = ctrl().reward_view();
    Click((view->*k.button)());
    EXPECT_EQ(c.rewarded, k.rewarded);
    EXPECT_EQ(c.skipped, k.skipped);
    EXPECT_EQ(c.fail, 0);
    EXPECT_EQ(view->game_object()->active_self(), k.stays_open);
    EXPECT_EQ(urls().size(), urls_before + (k.stays_open ? 1 : 0));
    // The click button leaves the view open, so this row closes it by hand; otherwise a row added
    // after it would start with the view still showing.
    if (k.stays_open) view->OnRequestClose();
  }
}

TEST_F(DummyTest, TheLatestInterstitialRequestReceivesTheOutcome) {
  Boot();
  Counts first, second;
  auto a = std::make_shared<kestrel::InterstitialResultEvents>();
  a->OnRewarded.Add([&] { ++first.rewarded; });
  auto b = std::make_shared<kestrel::InterstitialResultEvents>();
  b->OnRewarded.Add([&] { ++second.rewarded; });
  // Both requests go straight to the manager, so a and b are passed on without the facade's own
  // record in between. The second is accepted although the first is still open.
  ASSERT_TRUE(AdManagerAccess::Instance()->Async_RequestInterstitial(a));
  ASSERT_TRUE(AdManagerAccess::Instance()->Async_RequestInterstitial(b));
  Click(ctrl().interstitial_view()->reward_close_button_ref());
  // One close gives one reward, and it goes to b. Nothing is credited to a, whose listener was
  // replaced by the later request.
  EXPECT_EQ(first.rewarded, 0);
  EXPECT_EQ(second.rewarded, 1);
}

TEST_F(DummyTest, BannerPartsFollowThePositionAndClicksStayBoundOnce) {
  Boot();
  auto* banner = ctrl().banner_view();
  // Reads both parts as a (top, bottom) pair, so one comparison also catches a part left on from
  // the previous position.
  auto parts = [&] {
    return std::pair{banner->top_banner_object()->active_self(), banner->bottom_banner_object()->active_self()};
  };
  AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Top);
  EXPECT_TRUE(AdManagerAccess::Instance()->IsBannerShowing());
  EXPECT_EQ(parts(), std::pair(true, false));
  // BottomLeft has no part of its own: the banner object is active while both parts are off.
  AdManagerAccess::ShowBanner(kestrel::AppAdPosition::BottomLeft);
  EXPECT_TRUE(banner->game_object()->active_self());
  EXPECT_EQ(parts(), std::pair(false, false));
  AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Bottom);
  // The form without a position follows a Bottom call and must leave the bottom part on.
  AdManagerAccess::ShowBanner();
  EXPECT_EQ(parts(), std::pair(false, true));

  // If each show bound the button again, the single click further down would open several URLs
  // instead of one. Five hide and show rounds would make that visible.
  for (int i = 0; i < 5; ++i) {
    AdManagerAccess::HideBanner();
    AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Top);
  }
  int clicks = 0;
  // The hook is counted apart from the URLs: one press must open exactly one URL and also call the
  // hook exactly once.
  DmyAdController::BannerOnClick() = [&] { ++clicks; };
  const std::size_t before = urls().size();
  Click(banner->click_button_top_ref());
  EXPECT_EQ(urls().size(), before + 1);
  EXPECT_EQ(clicks, 1);
  AdManagerAccess::HideBanner();
  EXPECT_FALSE(AdManagerAccess::Instance()->IsBannerShowing());
}

TEST_F(DummyTest, RectanglePlacedWhenShownAtTheRequestedPixels) {
  Boot();
  auto* rect = ctrl().rectangle_view();
  auto* body = rect->body_rect();
  // Kept to prove that SetPosition on a hidden view moves nothing yet.
  const engine::Vector2 start = body->anchored_position();
  const kestrel::PxRectanglePosition pos{100.0f, 300.0f};
  rect->SetPosition(pos);
  EXPECT_EQ(body->anchored_position(), start);  // hidden: only scheduled
  EXPECT_TRUE(rect->scheduled_reposition_on_show());
  AdManagerAccess::ShowRectangle();
  EXPECT_FALSE(rect->scheduled_reposition_on_show());
  engine::Rect r = body->screen_rect();
  // In pos, x is an offset from the screen's centre line and y a distance down from the top edge.
  // So {100, 300} puts the body's centre at half the width plus 100 and its top edge at the height
  // minus 300.
  EXPECT_NEAR(r.center().x, engine::Screen::width() * 0.5f + 100.0f, 0.5f);
  EXPECT_NEAR(r.y_max(), engine::Screen::height() - 300.0f, 0.5f);

  // Visible: placed at once. Sizes are screen pixels, so they follow the canvas scale.
  engine::Screen::SetSize(540, 960);
  AdManagerAccess::ShowRectangle(kestrel::PxRectanglePosition::DefaultPosition());
  r = body->screen_rect();
  // The default position puts the top edge at half the height, 480 of 960, and the centre at half
  // the width, 270 of 540.
  EXPECT_NEAR(r.y_max(), 960.0f * 0.5f, 0.5f);
  EXPECT_NEAR(r.center().x, 270.0f, 0.5f);
  // The reported size must match the rectangle measured on the screen after the resize, not the
  // size in canvas units.
  const engine::Vector2 size = AdManagerAccess::Instance()->GetRectangleSizeOnScreen();
  EXPECT_NEAR(size.x, r.width, 0.5f);
  EXPECT_NEAR(size.y, r.height, 0.5f);
  EXPECT_GT(size.x, 0.0f);

  // A position taken from a UI rectangle puts the ad right over it.
  auto* canvas = body->canvas();
  // A round trip: a position derived from the body's own rectangle must put the body back where it
  // was. The variable r still holds the placement measured before this call.
  const kestrel::PxRectanglePosition same = kestrel::PxRectanglePosition::CreateFromRectTransform(*canvas, *body);
  AdManagerAccess::ShowRectangle(same);
  EXPECT_NEAR(body->screen_rect().x, r.x, 0.5f);
  EXPECT_NEAR(body->screen_rect().y, r.y, 0.5f);
}

TEST_F(DummyTest, RegainingFocusShowsTheAppOpenAdEachTime) {
  auto* m = Boot();
  Counts c;
  int shown = 0;
  auto events = std::make_shared<kestrel::AppOpenAdResultEvents>();
  events->OnShow.Add([&] { ++shown; });
  events->OnRewarded.Add([&] { ++c.rewarded; });
  // Registered once, and expected to serve both showings below.
  m->SetAppOpenAdResultEvents(events);
  engine().SetApplicationFocus(true);
  EXPECT_FALSE(ctrl().app_open_view()->game_object()->active_self());  // not asked for yet
  m->SetIsAppOpenAdShowOnForeground(true);
  // The tallies are never reset, so round i expects exactly i shows and i rewards. A missed or
  // doubled event breaks the comparison.
  for (int i = 1; i <= 2; ++i) {
    // Focus has to be lost first, so that the next call counts as regaining it.
    engine().SetApplicationFocus(false);
    engine().SetApplicationFocus(true);
    ASSERT_TRUE(ctrl().app_open_view()->game_object()->active_self());
    EXPECT_EQ(shown, i);
    // Closing the ad gives the second round a closed view to open again.
    Click(ctrl().app_open_view()->reward_close_button_ref());
    EXPECT_EQ(c.rewarded, i);
  }
}

// This case builds its own engine instead of using the fixture, because the asset root has to be
// one without the template.
TEST(DummyBackend, RefusesFullScreenRequestsWithoutItsViewsAndBeforeInit) {
  // Declared before the engine, so the directories are removed only after the engine has been
  // destroyed.
  testing_support::TempDir assets, data;
  engine::EngineConfig cfg;
  cfg.asset_root = assets.path();  // no dummy-ad template here
  cfg.data_dir = data.path();
  engine::Engine eng(cfg);
  testing_support::LogCapture log(eng);
  // Types, executor and override are set up by hand here, before anything asks for a manager.
  game::RegisterAdsTypes(eng.types());
  kestrel::AdEventExecutor::AutoCreateInstance();
  kestrel::AdApiFactory::SetOverride([] { return std::make_unique<kestrel::DmyAdsSDK>(); });

  // A backend that is constructed but never started: it refuses rewards, knows no consent status,
  // and throws from OpenAdInspector.
  kestrel::DmyAdsSDK before;
  EXPECT_FALSE(before.Async_RequestReward(std::make_shared<kestrel::RewardResultEvents>()));
  EXPECT_EQ(before.ConsentStatus(), kestrel::UMPConsentStatus::Unknown);
  EXPECT_FALSE(before.IsAvailableConsentForm());
  EXPECT_THROW(before.OpenAdInspector(), kestrel::NotImplementedError);

  auto* m = AdManagerAccess::GetOrCreate();
  m->Init("develop", nullptr);
  for (int i = 0; i < 3; ++i) eng.Step(1.0 / 60);
  // The missing template does not hold up start-up: the manager still reaches Ready in three
  // frames and only an error is logged.
  ASSERT_EQ(m->State(), S::Ready);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"DmyAdController\" was not found"));
  // A second attempt must not log again, so the error count stays at 1.
  DmyAdController::Initialize();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);

  // No view could ever report an outcome, so the request is refused and the caller told at once.
  Counts c;
  auto record = std::make_shared<kestrel::InterstitialResultEvents>();
  record->OnFail.Add([&] { ++c.fail; });
  AdManagerAccess::ShowInterstitialSimple(AdManagerAccess::InterstitialPlacement::GameOver, record);
  EXPECT_EQ(c.fail, 1);
  // The refusal must not leave the facade's working flag set, or later requests would look
  // blocked.
  EXPECT_FALSE(AdManagerAccess::IsInterstitialAdWorking());
  EXPECT_FALSE(m->IsLoadedBanner());
  // A banner request without views is ignored, so the manager must not report a banner as showing
  // afterwards.
  AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Bottom);
  EXPECT_FALSE(m->IsBannerShowing());
  EXPECT_EQ(m->GetRectangleSizeOnScreen().x, 0.0f);
}

}  // namespace
