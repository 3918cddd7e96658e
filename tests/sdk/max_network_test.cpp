// The ad SDK stand-in: its profile loader, callback delivery through the per-frame pump, the
// simulated viewer in both orders of reward and hidden, the window's buttons, views and replay.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/LoadError.h"
#include "engine/core/Engine.h"
#include "sdk/max/AdNetworkProfile.h"
#include "sdk/max/MaxNetwork.h"
#include "sdk/max/MaxCmpService.h"
#include "sdk/max/MaxSdk.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"
#include "engine/platform/Screen.h"

using namespace sdk::max;

namespace {

// Each case pairs a bad profile with the path its error must name, such as "mrec.networks[1]" for
// the second entry of that list. Unknown keys are errors too, both at the top level and inside a
// format.
TEST(MaxProfile, BadFieldsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"interstitial": {"fill_rate": 1.5}})", "interstitial.fill_rate"},
      {R"({"rewarded": {"load_latency_s": -1}})", "rewarded.load_latency_s"},
      {R"({"banner": {"revenue": "a lot"}})", "banner.revenue"},
      {R"({"mrec": {"networks": []}})", "mrec.networks"},
      {R"({"mrec": {"networks": ["A", 3]}})", "mrec.networks[1]"},
      {R"({"mrec": {"colour": 1}})", "mrec.colour"},
      {R"({"init_latency_s": 3600})", "init_latency_s"},
      {R"({"watch_s": 1e400})", "(top level)"},  // malformed number: the parser names only the file
      {R"({"earns_reward": 1})", "earns_reward"},
      {R"({"reward_timing": "sometimes"})", "reward_timing"},
      {R"({"fill": 1})", "fill"},
      {R"([1, 2])", "(top level)"},
      {R"({"interstitial": 0.5})", "interstitial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseAdNetworkProfile(c.text, "p.json");
      // Reached only when the parser accepted the text, since a LoadError jumps to the handler
      // below.
      ADD_FAILURE() << "accepted";
    } catch (const engine::LoadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("p.json"), std::string::npos) << what;
      if (std::string(c.field) != "(top level)") {
        EXPECT_NE(what.find(c.field), std::string::npos) << what;
      }
    }
  }
  // Two hundred nested arrays must also end in a LoadError and not in some other failure.
  std::string deep(200, '[');
  EXPECT_THROW(ParseAdNetworkProfile(deep + std::string(200, ']'), "p.json"), engine::LoadError);
  EXPECT_THROW(LoadAdNetworkProfile("/nonexistent/profile.json"), engine::LoadError);
}

TEST(MaxProfile, GivenKeysOverrideAndTheShippedProfileReads) {
  AdNetworkProfile p = ParseAdNetworkProfile(
      R"({"interstitial": {"fill_rate": 0.5, "networks": ["X"]}, "reward_timing": "after_hidden", "has_supported_cmp": true})",
      "p.json");
  EXPECT_EQ(p.interstitial.fill_rate, 0.5);
  EXPECT_EQ(p.interstitial.networks, std::vector<std::string>{"X"});
  // Compared with a fresh profile and not with a number, so the built-in default can change
  // without touching this test.
  EXPECT_EQ(p.interstitial.load_latency_s, AdNetworkProfile{}.interstitial.load_latency_s);
  EXPECT_EQ(p.reward_timing, RewardTiming::AfterHidden);
  EXPECT_TRUE(p.has_supported_cmp);
  EXPECT_NO_THROW(LoadAdNetworkProfile(std::string(TALLORDER_TEST_ASSET_DIR) + "/AdNetworkProfile.json"));
}

TEST(MaxErrorCode, NamesAndNumbers) {
  EXPECT_EQ(ErrorCodeName(ErrorCode::NoFill), "NoFill");
  // A code without a name is given as its decimal number.
  EXPECT_EQ(ErrorCodeName(static_cast<ErrorCode>(12345)), "12345");
}

// Sets up a network whose outcomes are certain and collects the full-screen callbacks in `calls`
// in order of arrival. Interstitial and rewarded ads write the same words there, so a test that
// uses both could not tell their entries apart.
class MaxNetworkTest : public testing_support::SceneFixture {
 protected:
  MaxNetworkTest() {
    // Lets the simulated viewer close a full-screen ad once the watch time is over. Tests that
    // press the buttons themselves turn this off.
    net().viewer_closes = true;
    AdNetworkProfile& p = net().profile();
    p.init_latency_s = 0.5;
    // The first value is the fill rate and the second the load latency in seconds, so each load
    // succeeds after a known time: 1.0 s is 60 frames. The third makes shows fail when it is 1.0,
    // and is 0.0 here.
    p.interstitial = FormatProfile{1.0, 1.0, 0.0, 0.5, {"Net"}};
    p.rewarded = FormatProfile{1.0, 1.0, 0.0, 0.7, {"Net"}};
    p.banner = FormatProfile{1.0, 0.5, 0.0, 0.01, {"Net"}};
    p.mrec = FormatProfile{1.0, 0.5, 0.0, 0.02, {"Net"}};
    p.watch_s = 2.0;
    p.reward_after_hidden_s = 0.25;
    MaxCallbacks& c = net().callbacks();
    // Builds a handler that appends one fixed word. It keeps only the pointer, which is fine for
    // the string literals passed below.
    auto rec = [this](const char* what) {
      return [this, what](const std::string&, const AdInfoPtr&) { calls.push_back(what); };
    };
    // Both groups are cast to their common base because a braced list in a range-for needs
    // elements of one type.
    for (FullScreenCallbacks* g :
         {static_cast<FullScreenCallbacks*>(&c.Interstitial), static_cast<FullScreenCallbacks*>(&c.Rewarded)}) {
      g->OnAdLoadedEvent.Subscribe(rec("loaded"));
      g->OnAdDisplayedEvent.Subscribe(rec("displayed"));
      g->OnAdRevenuePaidEvent.Subscribe(rec("revenue"));
      g->OnAdHiddenEvent.Subscribe(rec("hidden"));
      g->OnAdLoadFailedEvent.Subscribe(
          [this](const std::string&, const ErrorInfo& e) { calls.push_back("load_failed:" + e.Message); });
      g->OnAdDisplayFailedEvent.Subscribe([this](const std::string&, const ErrorInfo& e, const AdInfoPtr&) {
        calls.push_back("display_failed:" + ErrorCodeName(e.Code));
      });
    }
    // The reward event exists for rewarded ads only, so it is subscribed outside the loop.
    c.Rewarded.OnAdReceivedRewardEvent.Subscribe(
        [this](const std::string&, const Reward&, const AdInfoPtr&) { calls.push_back("reward"); });
  }
  MaxNetwork& net() { return engine().GetOrAddModule<MaxNetwork>(); }
  /// Steps until `calls` has `n` entries (or the frame budget runs out) and returns the frames.
  int StepUntilCalls(std::size_t n, int budget = 600) {
    int f = 0;
    // Returns 0 without stepping if the entries are already there. Running out of budget is no
    // failure here, so callers have to check `calls` themselves.
    while (calls.size() < n && f < budget) {
      Step();
      ++f;
    }
    return f;
  }
  std::vector<std::string> calls;
};

TEST_F(MaxNetworkTest, CallbacksArriveInTheFrameAfterTheirTimeNeverInsideTheCall) {
  int inits = 0;
  net().callbacks().OnSdkInitializedEvent.Subscribe([&](const SdkConfiguration&) { ++inits; });
  MaxSdk::InitializeSdk();
  // The repeated call must not lead to a second initialized event; `inits` is still 1 at the end.
  MaxSdk::InitializeSdk();
  EXPECT_EQ(inits, 0);
  // The init latency of 0.5 s is 30 frames, so nothing may arrive by frame 29. The two further
  // frames pass the due time and leave one for delivery.
  Step(29);
  EXPECT_EQ(inits, 0);
  Step(2);
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(MaxSdk::IsInitialized());

  MaxSdk::LoadInterstitial("i");
  MaxSdk::LoadInterstitial("i");  // dropped: a load is in flight
  EXPECT_TRUE(calls.empty());
  const int frames = StepUntilCalls(1);
  // The load latency of 1.0 s is 60 frames, with one more allowed for delivery.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 61);
  // Twice the load latency, long enough for a second "loaded" to show up had the repeated load not
  // been dropped.
  Step(120);
  EXPECT_EQ(calls, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(MaxSdk::IsInterstitialReady("i"));
  EXPECT_FALSE(MaxSdk::IsInterstitialReady("other"));
}

TEST_F(MaxNetworkTest, ViewerClosesAfterTheWatchTimeWithTheRewardBeforeOrAfterHidden) {
  struct Case {
    RewardTiming timing;
    bool earns;
    std::vector<std::string> tail;
  } cases[] = {
      {RewardTiming::BeforeHidden, true, {"reward", "hidden"}},
      {RewardTiming::AfterHidden, true, {"hidden", "reward"}},
      {RewardTiming::AfterHidden, false, {"hidden"}},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for failure messages: the timing times ten, plus 1 if the
    // reward is earned.
    SCOPED_TRACE(static_cast<int>(c.timing) * 10 + c.earns);
    // The cases share one engine and network, so the entries of the previous case have to go
    // first.
    calls.clear();
    net().profile().reward_timing = c.timing;
    net().profile().earns_reward = c.earns;
    MaxSdk::LoadRewardedAd("r");
    StepUntilCalls(1);
    MaxSdk::ShowRewardedAd("r");
    // The view is up as soon as the show call returns, while the displayed and revenue callbacks
    // wait for the next frame.
    EXPECT_TRUE(net().full_screen_view().visible);
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "displayed", "revenue"}));
    // 200 frames are about 3.3 s, well past the 2.0 s of watching plus the 0.25 s that a late
    // reward takes.
    Step(200);
    std::vector<std::string> want{"loaded", "displayed", "revenue"};
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(calls, want);
    EXPECT_FALSE(net().full_screen_view().visible);
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("r"));  // a shown ad is used up
  }
}

TEST_F(MaxNetworkTest, FailedLoadsAndShowsReportTheirCodes) {
  // With a fill rate of 0 no load can succeed, so the show that follows finds no ad and fails with
  // FullscreenAdNotReady.
  net().profile().interstitial.fill_rate = 0.0;
  MaxSdk::LoadInterstitial("i");
  StepUntilCalls(1);
  MaxSdk::ShowInterstitial("i");
  StepUntilCalls(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"load_failed:No fill", "display_failed:FullscreenAdNotReady"}));

  calls.clear();
  // Now the load succeeds at once and the show is what fails, which gives a different code from
  // showing without an ad.
  net().profile().interstitial = FormatProfile{1.0, 0.0, 1.0, 0.1, {"Net"}};
  MaxSdk::LoadInterstitial("i");
  StepUntilCalls(1);
  MaxSdk::ShowInterstitial("i");
  // Five seconds, in which neither a revenue nor a hidden callback may follow the failed show.
  Step(300);
  EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "display_failed:AdDisplayFailed"}));
  EXPECT_FALSE(net().full_screen_view().visible);
}

TEST_F(MaxNetworkTest, InTheWindowThePlayerClosesOrSkips) {
  net().viewer_closes = false;
  // This timing applies to the simulated viewer. With the player at the buttons the reward comes
  // when the video ends, which is why the last check has "reward" before "hidden" despite
  // AfterHidden.
  net().profile().reward_timing = RewardTiming::AfterHidden;
  MaxSdk::LoadRewardedAd("r");
  StepUntilCalls(1);
  MaxSdk::ShowRewardedAd("r");
  // Half a second into a watch time of 2.0 s, so Close is still ignored but Skip works.
  Step(30);
  net().Press(FullScreenButton::Close);  // not offered before the watch time
  Step();
  EXPECT_TRUE(net().full_screen_view().visible);
  net().Press(FullScreenButton::Skip);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "displayed", "revenue", "hidden"}));
  Step(300);
  EXPECT_EQ(calls.size(), 4u);  // no reward after a skip, and nothing closes by itself

  calls.clear();
  MaxSdk::LoadRewardedAd("r");
  StepUntilCalls(1);
  MaxSdk::ShowRewardedAd("r");
  Step(200);  // the video ends: the reward comes, the ad stays up
  EXPECT_TRUE(net().full_screen_view().visible);
  EXPECT_TRUE(net().full_screen_view().reward_earned);
  net().Press(FullScreenButton::Skip);  // no longer offered
  // Of the two presses only this one counts, so a single "hidden" follows.
  net().Press(FullScreenButton::Close);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "displayed", "revenue", "reward", "hidden"}));
}

// Creating a view starts its load, but revenue is paid only once it is shown. A view destroyed
// before its load is due reports nothing.
TEST_F(MaxNetworkTest, ViewsLoadPayWhenShownAndForgetADestroyedView) {
  testing_support::EventRecorder events(engine());
  std::vector<std::string> seen;
  net().callbacks().Banner.OnAdLoadedEvent.Subscribe(
      [&](const std::string& id, const AdInfoPtr&) { seen.push_back("loaded:" + id); });
  net().callbacks().Banner.OnAdRevenuePaidEvent.Subscribe(
      [&](const std::string& id, const AdInfoPtr&) { seen.push_back("revenue:" + id); });
  MaxSdk::CreateBanner("b", BannerPosition::BottomCenter);
  MaxSdk::CreateBanner("gone", BannerPosition::TopCenter);
  MaxSdk::DestroyBanner("gone");
  // 40 frames are about 0.67 s, past the banner latency of 0.5 s, so "gone" would have reported by
  // now if it were still known.
  Step(40);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded:b"}));
  // Showing, hiding and showing again within one frame must pay once, not twice.
  MaxSdk::ShowBanner("b");
  MaxSdk::HideBanner("b");
  MaxSdk::ShowBanner("b");
  Step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded:b", "revenue:b"}));
  auto views = net().view_states();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0].visible);
  EXPECT_TRUE(views[0].loaded);
  EXPECT_EQ(views[0].position, BannerPosition::BottomCenter);
  auto created = events.Of("max", "create_banner");
  // The recorder keeps both creations, though the network has forgotten the destroyed view.
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].params["position"], "BottomCenter");

  engine().screen().dpi = 320.0f;  // device scale 2
  MaxSdk::CreateMRec("m", AdViewPosition::BottomCenter);
  // The layout can be read right after creation, with no frame stepped. At scale 2 the 300 by 250
  // view measures 600 by 500 pixels, and its top edge lies 500 above the bottom of the screen.
  LayoutRect r = MaxSdk::GetMRecLayout("m");
  EXPECT_EQ(r.width, 600.0f);
  EXPECT_EQ(r.height, 500.0f);
  EXPECT_EQ(r.y, static_cast<float>(engine().screen().height) - 500.0f);
  // An unknown id gives a layout of zero width instead of an error.
  EXPECT_EQ(MaxSdk::GetMRecLayout("none").width, 0.0f);
}

// The init handler throws after 0.5 s and the interstitial is due after 1.0 s, so the pump has to
// survive the exception to deliver the load.
TEST_F(MaxNetworkTest, AThrowingHandlerIsLoggedAndTheRestStillRun) {
  int after = 0;
  net().callbacks().OnSdkInitializedEvent.Subscribe([](const SdkConfiguration&) { throw std::runtime_error("boom"); });
  MaxSdk::InitializeSdk();
  MaxSdk::LoadInterstitial("i");
  // Subscribing after the load call is early enough, because the callback is delivered in a later
  // frame.
  net().callbacks().Interstitial.OnAdLoadedEvent.Subscribe([&](const std::string&, const AdInfoPtr&) { ++after; });
  Step(120);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Exception, "boom"));
  EXPECT_EQ(after, 1);
}

TEST_F(MaxNetworkTest, ConsentServiceAnswersInALaterFrame) {
  std::vector<bool> errors;
  // The callback gets an error or an empty optional. Without a supported consent service the first
  // call yields an error, recorded as true.
  MaxCmpService::ShowCmpForExistingUser([&](const std::optional<CmpError>& e) { errors.push_back(e.has_value()); });
  EXPECT_TRUE(errors.empty());
  // Lets the first answer arrive before the profile changes, so each call is answered under its
  // own setting.
  Step();
  net().profile().has_supported_cmp = true;
  MaxCmpService::ShowCmpForExistingUser([&](const std::optional<CmpError>& e) { errors.push_back(e.has_value()); });
  Step();
  EXPECT_EQ(errors, (std::vector<bool>{true, false}));
  EXPECT_TRUE(MaxCmpService::HasSupportedCmp());
}

// The same seed gives the same fills, networks and reward orders; another seed differs.
TEST(MaxReplay, ASeededRunRepeatsExactly) {
  // Builds a fresh engine for each run, so the seed is the only thing that differs between runs.
  // The trace gets one character per load: the one-letter network name, or "-" when there was no
  // fill.
  auto run = [](std::uint64_t seed) {
    engine::EngineConfig cfg;
    cfg.seed = seed;
    engine::Engine e(cfg);
    MaxNetwork& n = e.GetOrAddModule<MaxNetwork>();
    n.profile().interstitial = FormatProfile{0.5, 0.1, 0.0, 0.1, {"A", "B", "C"}};
    std::string trace;
    n.callbacks().Interstitial.OnAdLoadedEvent.Subscribe(
        [&](const std::string&, const AdInfoPtr& a) { trace += a->NetworkName; });
    n.callbacks().Interstitial.OnAdLoadFailedEvent.Subscribe(
        [&](const std::string&, const ErrorInfo&) { trace += "-"; });
    for (int i = 0; i < 40; ++i) {
      n.Load(FullScreenFormat::Interstitial, "i");
      // Ten frames are about 0.17 s, more than the 0.1 s latency, so each load is answered before
      // the next one starts. A load still in flight would swallow the next and leave fewer than 40
      // characters.
      for (int f = 0; f < 10; ++f) e.Step(1.0 / 60);
    }
    return trace;
  };
  const std::string a = run(7);
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(a, run(7));
  // Shows that the trace really depends on the seed; a constant outcome would pass the check above
  // as well.
  EXPECT_NE(a, run(8));
}

}  // namespace

namespace {

// The network reads the default profile from the resources; none is no error, a bad one is
// reported and the built-in defaults stand.
TEST(MaxDefaultProfile, MissingIsSilentAndBadIsReported) {
  // The three cases are no file, a file with a valid rate and a file whose rate of 7 is out of
  // range. The last falls back to the default and logs one warning, not an error.
  struct Case {
    const char* text;  // null: no file
    double fill;
    int warnings;
  } cases[] = {{nullptr, AdNetworkProfile{}.interstitial.fill_rate, 0},
               {R"({"interstitial": {"fill_rate": 0.25}})", 0.25, 0},
               {R"({"interstitial": {"fill_rate": 7}})", AdNetworkProfile{}.interstitial.fill_rate, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    // New directories for each case keep one case's file from reaching the next. Declared before
    // the engine, they also outlive it.
    testing_support::TempDir assets, data;
    // The file has to be complete before the network looks for it. The temporary stream closes at
    // the end of this statement, which writes the text out.
    if (c.text) std::ofstream(assets.path() / "AdNetworkProfile.json") << c.text;
    engine::EngineConfig cfg;
    cfg.asset_root = assets.path();
    cfg.data_dir = data.path();
    engine::Engine e(cfg);
    // The capture is in place before the network is first asked for, so a warning given while it
    // reads the profile is counted.
    testing_support::LogCapture log(e);
    EXPECT_EQ(MaxNetwork::Of().profile().interstitial.fill_rate, c.fill);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings) << log.Dump();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace
