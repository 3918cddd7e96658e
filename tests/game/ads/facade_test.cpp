// The game's ad facade: with and without a manager, under the debug switch, its working flags,
// the simple and awaitable forms (cancellation included) and Create's reset.
#include <gtest/gtest.h>

#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "tests/game/ads/AdsFixture.h"

using game::AdManagerAccess;
using Result = AdManagerAccess::SimpleAdResult;
using RP = AdManagerAccess::RewardPlacement;
using IP = AdManagerAccess::InterstitialPlacement;

namespace {

// Awaits one ad task inside a routine, as game code does.
class Awaiter : public engine::Behaviour {
 public:
  std::optional<std::optional<Result>> got;  // outer: resumed; inner: empty when cancelled
  std::int64_t frame = -1;
  // The task is taken by value, so the coroutine keeps its own copy across the suspension.
  // Clearing got first stops the result of an earlier await from passing as this one's.
  engine::Routine Await(kestrel::AdTask<Result> task) {
    got = std::nullopt;
    auto r = co_await task;
    got = r;
    frame = engine::Time::frame_count();
  }
};

// The two record builders below add to it by reference. One instance may serve several records,
// and then the tallies add up.
struct Counts {
  int fail = 0, rewarded = 0, skipped = 0;
};
// The listeners keep a reference to c, so c must outlive every chance of the record being fired.
kestrel::RewardResultEventsPtr RewardRecord(Counts& c) {
  auto r = std::make_shared<kestrel::RewardResultEvents>();
  r->OnFail.Add([&c] { ++c.fail; });
  r->OnRewarded.Add([&c] { ++c.rewarded; });
  r->OnSkipped.Add([&c] { ++c.skipped; });
  return r;
}
// No listener for skipping is attached here, so an interstitial leaves skipped at zero.
kestrel::InterstitialResultEventsPtr InterstitialRecord(Counts& c) {
  auto r = std::make_shared<kestrel::InterstitialResultEvents>();
  r->OnFail.Add([&c] { ++c.fail; });
  r->OnRewarded.Add([&c] { ++c.rewarded; });
  return r;
}

// The facade is tested over a real manager with a fake backend. Through api a test chooses how the
// backend answers, reads which calls reached it, and plays an ad's outcome by invoking events on
// the record it received. No manager exists until StartManager runs, which the first case relies
// on.
class FacadeTest : public ads_test::AdsFixture {
 protected:
  Awaiter* host = engine().CreateGameObject("Host")->AddComponent<Awaiter>();
  // Installed while the fixture is built, so the fake is in place before a manager can ask for a
  // backend.
  std::shared_ptr<ads_test::FakeAdApi::Shared> api = ads_test::FakeAdApi::Install();
  kestrel::AppAdManagerV2* StartManager() {
    // Set before Init, so the manager finds the backend Ready in time to finish within the three
    // frames.
    api->state_after_init = kestrel::SDKStatus::Ready;
    auto* m = AdManagerAccess::GetOrCreate();
    m->Init("develop", nullptr);
    Step(3);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a pointer.
    EXPECT_EQ(m->State(), kestrel::AppAdManagerV2::eState::Ready);
    return m;
  }
};

TEST_F(FacadeTest, WithoutAManagerEverythingIsSafeAndRequestsFail) {
  Counts c;
  AdManagerAccess::ShowInterstitialSimple(IP::GameClear, InterstitialRecord(c));
  EXPECT_EQ(c.fail, 1);  // inside the call
  EXPECT_FALSE(AdManagerAccess::ShowReward(RP::Revive, RewardRecord(c)));
  EXPECT_FALSE(AdManagerAccess::IsRewardAdWorking());
  EXPECT_FALSE(AdManagerAccess::SetActiveBanner(true, kestrel::AppAdPosition::Bottom));
  EXPECT_FALSE(AdManagerAccess::SetActiveRectangle(false));
  AdManagerAccess::ShowBanner();
  AdManagerAccess::HideRectangle();
  EXPECT_FALSE(AdManagerAccess::IsRewardAdReady());
  EXPECT_FALSE(AdManagerAccess::IsInterstitialAdReady());
  EXPECT_FALSE(AdManagerAccess::IsAvailableConsentForm());
  EXPECT_EQ(AdManagerAccess::GetConsentStatus(), kestrel::UMPConsentStatus::Unknown);
  // Checked at the very end, after a frame has passed, so a late callback would be noticed as
  // well.
  bool called = false;
  AdManagerAccess::Async_ShowConsentForm([&](kestrel::UmpAsyncRunner::FormResult) { called = true; });
  AdManagerAccess::ResetConsent();

  // The awaitable form completes with Fail on the next per-frame check, not inside the call.
  auto task = AdManagerAccess::ShowRewardSimpleAsync(RP::Revive);
  EXPECT_FALSE(task.IsCompleted());
  host->StartCoroutine(host->Await(task));
  Step();
  // The outer optional is tested first, since reading the result of a routine that has not resumed
  // would be undefined.
  ASSERT_TRUE(host->got.has_value());
  EXPECT_EQ(*host->got, std::optional<Result>(Result::Fail));
  EXPECT_FALSE(called);
}

TEST_F(FacadeTest, DebugSwitchSucceedsAtOnceAndIgnoresShowsButNotHides) {
  AdManagerAccess::SetDebugAutoSkipAd(true);
  Counts c;
  // There is no manager yet: the debug switch alone answers true and fires OnRewarded before the
  // call returns.
  EXPECT_TRUE(AdManagerAccess::ShowReward(RP::Test, RewardRecord(c)));
  EXPECT_EQ(c.rewarded, 1);
  EXPECT_TRUE(AdManagerAccess::IsRewardAdReady());
  AdManagerAccess::ShowInterstitialSimple(IP::GameOver, InterstitialRecord(c));
  // The tally is shared, so 2 is one reward from the rewarded call and one from the interstitial.
  EXPECT_EQ(c.rewarded, 2);
  EXPECT_FALSE(AdManagerAccess::IsFullScreenAdWorking());
  AdManagerAccess::SetIsRewardAdWorking(true);  // a real reward still under way
  // The working flag outranks the debug switch: a reward under way makes the facade report not
  // ready.
  EXPECT_FALSE(AdManagerAccess::IsRewardAdReady());

  StartManager();
  // Answers true although the show is not passed on, as the call list below proves.
  EXPECT_TRUE(AdManagerAccess::SetActiveBanner(true, kestrel::AppAdPosition::Top));
  AdManagerAccess::ShowRectangle();
  EXPECT_TRUE(AdManagerAccess::SetActiveBanner(false));
  AdManagerAccess::HideRectangle();
  // Two shows and two hides were asked for, but only the hides appear behind Init.
  EXPECT_EQ(api->calls, (std::vector<std::string>{"Init:Ad", "HideBanner", "HideRectangle"}));
}

TEST_F(FacadeTest, WorkingFlagIsClearedBeforeTheCallersListenersRun) {
  StartManager();
  Counts c;
  auto mine = RewardRecord(c);
  // Both start with the opposite of the expected value, so the test also fails if the listener
  // never runs.
  bool ready_inside = false, working_inside = true;
  mine->OnSkipped.Add([&] {
    ready_inside = AdManagerAccess::IsRewardAdReady();
    working_inside = AdManagerAccess::IsRewardAdWorking();
  });
  ASSERT_TRUE(AdManagerAccess::ShowReward(RP::Revive, mine));
  // The facade passes a record of its own. Its listeners clear the working flag first and then
  // call the caller's, so a listener may ask for the next ad straight away.
  EXPECT_NE(api->reward, mine);  // the caller's record never reaches the manager
  EXPECT_TRUE(AdManagerAccess::IsRewardAdWorking());
  EXPECT_FALSE(AdManagerAccess::IsRewardAdReady());
  api->reward->OnSkipped.Invoke();
  EXPECT_EQ(c.skipped, 1);
  EXPECT_FALSE(working_inside);
  EXPECT_TRUE(ready_inside);

  api->accept = false;  // refused: flag restored, no event, the simple form fails at once
  EXPECT_FALSE(AdManagerAccess::ShowInterstitial(IP::Game, InterstitialRecord(c)));
  EXPECT_FALSE(AdManagerAccess::IsInterstitialAdWorking());
  AdManagerAccess::ShowRewardSimple(RP::Revive, RewardRecord(c));
  // Only the simple form turns a refusal into OnFail. Had ShowInterstitial fired it too, the
  // shared tally would be 2.
  EXPECT_EQ(c.fail, 1);
}

TEST_F(FacadeTest, ARequestWithoutAResultRecordIsRefusedWithAnErrorNamingTheCall) {
  StartManager();
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"AdManagerAccess.ShowReward", [] { return AdManagerAccess::ShowReward(RP::Revive, nullptr); }},
      {"AdManagerAccess.ShowInterstitial", [] { return AdManagerAccess::ShowInterstitial(IP::GameClear, nullptr); }},
      {"AdManagerAccess.ShowReward",
       [] {
         // The simple form returns nothing, so the wrapper supplies the false. It is logged under
         // the name of ShowReward, which does the checking.
         AdManagerAccess::ShowRewardSimple(RP::Revive, nullptr);
         return false;
       }},
      {"AdManagerAccess.ShowInterstitial",
       [] {
         AdManagerAccess::ShowInterstitialSimple(IP::GameOver, nullptr);
         return false;
       }},
  };
  for (const auto& [call, request] : cases) {
    SCOPED_TRACE(call);
    // Rows one and three expect the same text, so without clearing, the first row's line would
    // satisfy the third.
    log().Clear();
    EXPECT_FALSE(request());
    EXPECT_TRUE(log().Contains(engine::LogLevel::Error, std::string(call) + ": no result record was given"))
        << log().Dump();
    EXPECT_FALSE(AdManagerAccess::IsFullScreenAdWorking());
  }
  EXPECT_EQ(api->reward, nullptr);  // nothing reached the manager
  EXPECT_EQ(api->interstitial, nullptr);
  // The facade still serves a request that brings its record.
  Counts c;
  EXPECT_TRUE(AdManagerAccess::ShowInterstitial(IP::GameClear, InterstitialRecord(c)));
}

TEST_F(FacadeTest, AwaitableRewardCompletesWithTheOutcome) {
  StartManager();
  struct Case {
    const char* name;
    std::function<void()> outcome;
    Result expect;
  };
  // The lambdas read api->reward when they are called, not when the table is built, so each row
  // fires the record of its own request.
  const Case cases[] = {
      {"skipped", [&] { api->reward->OnSkipped.Invoke(); }, Result::Skip},
      {"rewarded", [&] { api->reward->OnRewarded.Invoke(); }, Result::Success},
      {"failed", [&] { api->reward->OnFail.Invoke(); }, Result::Fail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->StartCoroutine(host->Await(AdManagerAccess::ShowRewardSimpleAsync(RP::Revive)));
    // Frames passing without an outcome must not complete the task.
    Step(5);
    EXPECT_FALSE(host->got.has_value());
    c.outcome();
    // The outcome is picked up by a per-frame check, so the routine resumes one step after the
    // event.
    Step();
    ASSERT_TRUE(host->got.has_value());
    EXPECT_EQ(*host->got, std::optional<Result>(c.expect));
  }
}

TEST_F(FacadeTest, CancelledInterstitialWaitEndsWithoutResultAndTheAdGoesOn) {
  StartManager();
  kestrel::CancellationTokenSource cts;
  auto task = AdManagerAccess::ShowInterstitialSimpleAsync(IP::GameClear, cts.Token());
  host->StartCoroutine(host->Await(task));
  // Lets the routine get into its wait, so the cancellation meets a task that is already being
  // awaited.
  Step(2);
  cts.Cancel();
  Step();
  ASSERT_TRUE(host->got.has_value());
  EXPECT_EQ(*host->got, std::nullopt);
  EXPECT_TRUE(task.IsCanceled());
  // Cancelling ends only the wait. The ad is still showing, so the flag holds until the ad reports
  // its own outcome.
  EXPECT_TRUE(AdManagerAccess::IsInterstitialAdWorking());
  api->interstitial->OnRewarded.Invoke();
  EXPECT_FALSE(AdManagerAccess::IsInterstitialAdWorking());
  Step();
  // An outcome that arrives late must not turn the cancelled task into a completed one.
  EXPECT_TRUE(task.IsCanceled());
}

TEST_F(FacadeTest, CreateAgainFindsTheSameManagerAndResetsTheFlagsAndADestroyedOneIsAbsent) {
  auto* m = StartManager();
  Counts c;
  ASSERT_TRUE(AdManagerAccess::ShowReward(RP::Revive, RewardRecord(c)));
  // Create returns the existing manager but clears the working flag, even though the reward shown
  // above never had an outcome.
  EXPECT_EQ(AdManagerAccess::Create(), m);
  EXPECT_FALSE(AdManagerAccess::IsRewardAdWorking());
  EXPECT_TRUE(m->game_object()->persistent());

  engine::Destroy(m->game_object());  // absent at once, before the end of the frame
  EXPECT_EQ(AdManagerAccess::Instance(), nullptr);
  EXPECT_FALSE(AdManagerAccess::ShowReward(RP::Revive, RewardRecord(c)));
  Step();
  // After the old manager has gone, the facade is able to supply one again.
  EXPECT_NE(AdManagerAccess::GetOrCreate(), nullptr);
}

}  // namespace
