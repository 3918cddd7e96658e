// The game's boot and stage session over the MAX backend: the SDK start and the bottom banner on
// the event stream, and the interstitial after a clear, whether the network fills it or not.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "sdk/max/MaxNetwork.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

class MaxBootTest : public testing_support::GameFixture {
 protected:
  game::Startup* startup() { return GameObject::Find("Startup")->GetComponent<game::Startup>(); }
  game::GameView* view() { return GameObject::Find("GameView")->GetComponent<game::GameView>(); }
  game::StageController* stage() {
    return view()->transform()->Find("Size/StageController")->GetComponent<game::StageController>();
  }
  sdk::max::MaxNetwork& net() { return sdk::max::MaxNetwork::Of(); }
  std::int64_t FirstFrame(const std::string& source, const std::string& name) {
    auto v = events().Of(source, name);
    return v.empty() ? -1 : v.front().frame;
  }
  void BootToStage() {
    ASSERT_TRUE(Boot()) << log().Dump();
    net().viewer_closes = true;
    stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600)) << log().Dump();
  }
};

TEST_F(MaxBootTest, BootStartsTheSdkAndShowsTheBannerAtTheBottom) {
  BootToStage();
  Step(120);
  const std::int64_t init = FirstFrame("max", "initialize"), ready = FirstFrame("max", "sdk_initialized");
  const std::int64_t created = FirstFrame("max", "create_banner"), shown = FirstFrame("max", "show_banner");
  ASSERT_GT(init, 0) << events().Dump();
  EXPECT_GT(ready, init);
  EXPECT_GT(created, ready);
  EXPECT_EQ(shown, created);
  EXPECT_EQ(events().Of("max", "create_banner")[0].params["position"], "BottomCenter");
  auto views = net().view_states();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].kind, sdk::max::ViewKind::Banner);
  EXPECT_EQ(views[0].position, sdk::max::BannerPosition::BottomCenter);
  EXPECT_TRUE(views[0].visible);
  EXPECT_GE(FirstFrame("firebase", "ad_impression_self"), 0) << events().Dump();
}

// A network that takes its time to start (the longest the profile allows) holds the first stage
// back ten seconds at most; the banner follows once the network is ready.
TEST_F(MaxBootTest, ASlowNetworkStartHoldsTheFirstStageBackTenSecondsAtMost) {
  ASSERT_TRUE(Boot()) << log().Dump();
  net().profile().init_latency_s = 120.0;
  stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
  const int limit = static_cast<int>(game::Startup::AD_START_WAIT * 60) + 120;
  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, limit)) << log().Dump();
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "the game starts without it")) << log().Dump();
  Step(10);
  EXPECT_GE(events().Count("firebase", "level_start"), 1) << events().Dump();
  EXPECT_EQ(events().Count("max", "show_banner"), 0);
  engine().Step(120.0);
  Step(30);
  EXPECT_GE(FirstFrame("max", "sdk_initialized"), 0) << events().Dump();
  EXPECT_EQ(events().Count("max", "show_banner"), 1) << events().Dump();
}

TEST_F(MaxBootTest, TheBannerReCreatedAfterFiftySevenMinutesIsShownAgainAndEarnsAgain) {
  BootToStage();
  Step(120);
  ASSERT_EQ(events().Count("max", "create_banner"), 1) << events().Dump();
  const int paid = events().Count("max", "ad_revenue_paid");
  ASSERT_GE(paid, 1) << events().Dump();
  // The clock the view units age by is the engine's real time (simulated here): one long frame
  // moves it past the 57 minutes without stepping 205,000 frames.
  engine().Step(58 * 60.0);
  Step(300);
  auto created = events().Of("max", "create_banner"), shown = events().Of("max", "show_banner");
  ASSERT_EQ(created.size(), 2u) << events().Dump();
  ASSERT_FALSE(shown.empty());
  EXPECT_GE(shown.back().frame, created.back().frame) << "the new banner is shown";
  auto views = net().view_states();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0].visible);
  EXPECT_GT(events().Count("max", "ad_revenue_paid"), paid) << "the new banner's impression is paid";
}

TEST_F(MaxBootTest, AClearAfterThirtySecondsAsksForAnInterstitialAndTheSessionGoesOnEitherWay) {
  struct Case {
    double fill;
    const char* design;
  } cases[] = {{1.0, "DisplayInterstitial:Rewarded"}, {0.0, "DisplayInterstitial:Failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    ASSERT_TRUE(Reboot());
    net().profile().interstitial.fill_rate = c.fill;
    net().profile().interstitial.load_latency_s = 0.5;
    net().profile().watch_s = 5.0;
    net().viewer_closes = true;
    stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600));
    Step(31 * 60);
    ASSERT_TRUE(view()->IsInterstitialAllowed());
    const int starts = events().Count("gameanalytics", "progression");
    for (const auto& e : stage()->GetEnemies())
      if (e) e->game_object()->set_tag("Dead");
    stage()->CheckClear();
    // Complete, then (after the 1.5 s wait and the ad, if any) the next level's Start.
    ASSERT_TRUE(StepUntil([&] { return events().Count("gameanalytics", "progression") >= starts + 2; }, 20 * 60))
        << events().Dump();
    auto design = events().Of("gameanalytics", "design");
    int seen = 0;
    for (const auto& d : design) seen += d.params["eventId"] == c.design;
    EXPECT_EQ(seen, 1) << events().Dump();
    if (c.fill > 0.0) {
      EXPECT_EQ(events().Count("max", "show_interstitial"), 1);
      EXPECT_EQ(events().Count("max", "ad_hidden"), 1);
      EXPECT_GE(
          events().Of("gameanalytics", "progression").back().frame - events().Of("max", "show_interstitial")[0].frame,
          5 * 60);
      EXPECT_FALSE(view()->IsInterstitialAllowed());  // pacing starts again
    } else {
      EXPECT_EQ(events().Count("max", "show_interstitial"), 0);  // refused at once: no ad was loaded
    }
  }
}

}  // namespace
