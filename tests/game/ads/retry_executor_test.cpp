// The wrapper's small machinery: the retrying task's schedule and late callbacks, the event
// executor's frame delays and exception isolation, the revenue helper, the shared enumerations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "game/ads/AdEnums.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/ILRDData.h"
#include "game/ads/RetryTask.h"
#include "tests/game/ads/AdsFixture.h"

using kestrel::RetryTask;
using R = RetryTask::TaskResult;

namespace {

// Other Parts compare these numerically.
static_assert(static_cast<int>(kestrel::eRewardState::Ready) == 4 &&
              static_cast<int>(kestrel::eBannerState::Ready) == 4);
// Ready is 4 in both enumerations but Dispose is 7 in one and 5 in the other, so a bare number
// means something only together with its own enumeration.
static_assert(static_cast<int>(kestrel::eRewardState::Dispose) == 7 &&
              static_cast<int>(kestrel::eBannerState::Dispose) == 5);
static_assert(static_cast<int>(kestrel::AD_TYPE::ImageInterstitial) == 6 &&
              static_cast<int>(kestrel::AppAdPosition::Center) == 6);
// An enumerator inserted ahead of Ready would shift the number and stop the build here.
static_assert(static_cast<int>(kestrel::SDKStatus::Ready) == 3);

// Runs a RetryTask against scripted or held-back answers. The test must call task.Update after
// each Step, because the task does not advance by itself between attempts.
class RetryTaskTest : public ads_test::AdsFixture {
 protected:
  // A task that answers each attempt from `script` (the last entry repeats), recording the frame.
  RetryTask::Task Scripted(std::vector<R> script) {
    return [this, script](RetryTask::Completion done) {
      attempt_frames.push_back(engine::Time::frame_count());
      // The attempt is already recorded, so its number is the size. With three entries, attempt 2
      // reads index 1 and attempt 5 reads min(5, 3) - 1 = 2, the last. The script needs at least
      // one entry, or the subtraction wraps around.
      R r = script[std::min(attempt_frames.size(), script.size()) - 1];
      done(r);
    };
  }
  std::function<void(R)> Recorder() {
    return [this](R r) { results.push_back(r); };
  }
  std::vector<std::int64_t> attempt_frames;
  std::vector<R> results;
  // Declared last so that it is destroyed first, while the vectors its callbacks write to still
  // exist.
  RetryTask task;
};

TEST_F(RetryTaskTest, AlwaysFailingTaskIsTriedFourTimesOneSecondApartThenReportsFailedOnce) {
  // The numbers are three retries, a first wait of one second, nothing added per retry and a cap
  // of 120 seconds.
  task.Run(Scripted({R::Failed}), Recorder(), 3, 1, 0, 120);
  // 400 frames are about 6.7 seconds against 3 seconds of waits, leaving room for an unwanted
  // fifth attempt to show.
  for (int i = 0; i < 400; ++i) {
    Step();
    task.Update();
  }
  ASSERT_EQ(attempt_frames.size(), 4u);
  for (std::size_t i = 1; i < attempt_frames.size(); ++i) {
    // One second of 1/60 s frames, give or take the float sum's last frame.
    EXPECT_NEAR(static_cast<double>(attempt_frames[i] - attempt_frames[i - 1]), 60.0, 1.0);
  }
  EXPECT_EQ(results, std::vector<R>{R::Failed});
  EXPECT_EQ(task.Result(), R::Failed);
  EXPECT_FALSE(task.IsRunning());
}

TEST_F(RetryTaskTest, OutcomesByScript) {
  struct Case {
    const char* name;
    std::vector<R> script;
    std::size_t attempts;
    R result;
  };
  // FailedKill gives up without using the retries, and the receiver sees it as a plain Failed.
  const Case cases[] = {
      {"fail twice then succeed", {R::Failed, R::Failed, R::Success}, 3, R::Success},
      {"failed-kill stops at once", {R::FailedKill}, 1, R::Failed},
      {"success first", {R::Success}, 1, R::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for more than the checks: Scripted picks its answer by the size of this vector, so
    // leftovers would start the next script in the middle.
    attempt_frames.clear();
    results.clear();
    task.Run(Scripted(c.script), Recorder(), 3, 1, 0, 120);
    for (int i = 0; i < 300; ++i) {
      Step();
      task.Update();
    }
    EXPECT_EQ(attempt_frames.size(), c.attempts);
    EXPECT_EQ(results, std::vector<R>{c.result});
  }
}

TEST_F(RetryTaskTest, RetryWaitsGrowByTheAddedIntervalUpToTheMaximum) {
  std::vector<int> waits;
  task.Run(
      [&](RetryTask::Completion done) {
        done(R::Failed);
        // done(Failed) takes effect before it returns, so the next wait can be read here. The
        // fifth failure leaves no retry and no waiting status, so it records nothing.
        if (task.status() == RetryTask::Status::WaitingRetryInterval) waits.push_back(task.RetryIntervalSec());
      },
      Recorder(), 4, 1, 2, 4);
  // 20 seconds cover the waits of 1 + 3 + 4 + 4 = 12 seconds.
  for (int i = 0; i < 60 * 20; ++i) {
    Step();
    task.Update();
  }
  // Each wait adds 2 to the one before: 1, then 3, then 5 cut to the cap of 4, and 4 again.
  EXPECT_EQ(waits, (std::vector<int>{1, 3, 4, 4}));
  EXPECT_EQ(results, std::vector<R>{R::Failed});
}

TEST_F(RetryTaskTest, SecondAndLateCompletionsAreIgnored) {
  std::vector<RetryTask::Completion> held;
  auto holding = [&](RetryTask::Completion done) { held.push_back(done); };
  // Run makes the first attempt at once, so held[0] exists without an Update.
  task.Run(holding, Recorder(), 3, 1, 0, 120);
  held[0](R::Success);
  held[0](R::Success);
  EXPECT_EQ(results, std::vector<R>{R::Success});

  // A run restarted in a later frame ignores the old run's callback.
  results.clear();
  held.clear();
  task.Run(holding, Recorder(), 3, 1, 0, 120);
  Step();
  task.Run(holding, Recorder(), 3, 1, 0, 120);
  held[0](R::Success);
  EXPECT_TRUE(results.empty());
  // The new run still listens to its own callback: the failure is accepted and a retry is
  // scheduled.
  held[1](R::Failed);
  EXPECT_EQ(task.status(), RetryTask::Status::WaitingRetryInterval);

  // Killed: silent, and the callback counts for nothing.
  task.Kill();
  held[1](R::Success);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(task.Result(), R::Kill);

  // A callback that outlives its task does nothing.
  RetryTask::Completion orphan;
  {
    RetryTask gone;
    // The completion is copied out and outlives `gone`, whose run is still open when the block
    // ends.
    gone.Run([&](RetryTask::Completion d) { orphan = d; }, [](R) {}, 0, 1, 0, 1);
  }
  orphan(R::Success);
}

TEST_F(RetryTaskTest, UnknownResultIsLoggedAndKillsAThrowingTaskFails) {
  // 42 matches no result. The run ends as Kill, and as with Kill() the receiver is not told.
  task.Run([](RetryTask::Completion d) { d(static_cast<R>(42)); }, Recorder(), 3, 1, 0, 120);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "RetryTask: Unknown result. result=42"));
  EXPECT_EQ(task.Result(), R::Kill);
  EXPECT_TRUE(results.empty());

  // The exception ends the run as Failed straight away: the result is there with no Update,
  // although three retries were allowed.
  task.Run([](RetryTask::Completion) { throw std::runtime_error("no network"); }, Recorder(), 3, 1, 0, 120);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Exception, "no network"));
  EXPECT_EQ(results, std::vector<R>{R::Failed});

  // A missing receiver is logged, not a crash.
  task.Run([](RetryTask::Completion d) { d(R::Success); }, nullptr, 0, 1, 0, 1);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Exception, "onComplete"));
}

using ExecutorTest = ads_test::AdsFixture;

TEST_F(ExecutorTest, CreatedAtStartPersistentAndOnlyOnce) {
  auto* exec = kestrel::AdEventExecutor::instance();
  ASSERT_NE(exec, nullptr);
  EXPECT_EQ(exec->game_object()->name(), "AdEventExecutor");
  EXPECT_TRUE(exec->game_object()->persistent());
  // A repeated call must keep the existing instance, or actions queued on it would be lost.
  kestrel::AdEventExecutor::AutoCreateInstance();
  EXPECT_EQ(kestrel::AdEventExecutor::instance(), exec);
  int ran = 0;
  // The executor has to outlive the scene change; the action queued afterwards shows that it still
  // gets its updates.
  engine().scenes().LoadSceneNow("Scenes/Boot");
  kestrel::AdEventExecutor::ExecuteInUpdate([&] { ++ran; }, 0);
  Step();
  EXPECT_EQ(ran, 1);
}

TEST_F(ExecutorTest, DelaysCountExecutorUpdatesAndAThrowingActionSparesTheRest) {
  std::vector<std::string> order;
  auto at = [&](std::string tag) {
    return [&order, tag] { order.push_back(tag + "@" + std::to_string(engine::Time::frame_count())); };
  };
  Step();  // frame 1
  kestrel::AdEventExecutor::ExecuteInUpdate(at("d2"), 2);
  // Queued ahead of "d0" with the same delay, so "d0" runs only if the exception is contained.
  kestrel::AdEventExecutor::ExecuteInUpdate([] { throw std::runtime_error("listener broke"); }, 0);
  kestrel::AdEventExecutor::ExecuteInUpdate(at("d0"), 0);
  kestrel::AdEventExecutor::ExecuteInUpdate(
      [&] {
        // Queued from inside an action: delay 0 and delay 1 are both due in the next update.
        kestrel::AdEventExecutor::ExecuteInUpdate(at("inner0"), 0);
        kestrel::AdEventExecutor::ExecuteInUpdate(at("inner1"), 1);
      },
      0);
  // Runs frames 2 to 5. Queued after frame 1, delay 0 is due in frame 2 and delay 2 in frame 4;
  // the last frame shows that nothing is left over.
  Step(4);
  EXPECT_EQ(order, (std::vector<std::string>{"d0@2", "inner0@3", "inner1@3", "d2@4"}));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "listener broke"));
  EXPECT_EQ(kestrel::AdEventExecutor::PendingCount(), 0u);
}

TEST(IlrdHelper, DropsRecordsWithoutChannelOrHandler) {
  kestrel::ILRDEventsHelper::OnRewardSafe(nullptr, std::make_shared<kestrel::ILRDData>());
  auto ch = std::make_shared<kestrel::ILRDEvents>();
  // A channel without a handler is simply skipped.
  kestrel::ILRDEventsHelper::OnRewardSafe(ch, nullptr);
  int got = 0;
  ch->OnReward = [&](kestrel::ILRDDataPtr) { ++got; };
  // Only the channel and its handler are checked. A null record is still passed on, so a handler
  // has to cope with one.
  kestrel::ILRDEventsHelper::OnRewardSafe(ch, nullptr);
  EXPECT_EQ(got, 1);
}

// The engine's rule for changes during an invocation: one added runs from the next invocation,
// one removed is not called again.
TEST(AdEventTest, ListenersRunInOrderAndChangesDuringAnInvokeFollowTheEngineRule) {
  kestrel::AdEvent<> ev;
  std::vector<int> seen;
  int second = 0;
  ev.Add([&] {
    seen.push_back(1);
    // `second` is captured by reference because its id is only assigned after this listener has
    // been added.
    ev.Remove(second);
    ev.Add([&] { seen.push_back(3); });
  });
  second = ev.Add([&] { seen.push_back(2); });
  ev.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1}));
  seen.clear();
  // The listener now removes an id that is already gone, which changes nothing, and adds another 3
  // that has to wait for a third invocation. Hence one 3 and not two.
  ev.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

}  // namespace
