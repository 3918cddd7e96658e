#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "game/analytics/FirebaseFps.h"
#include "game/analytics/FirebaseHelper.h"
#include "sdk/firebase/FirebaseSdk.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using game::FirebaseFps;
using game::FirebaseHelper;
using testing_support::EventRecorder;

class FirebaseFpsTest : public testing_support::SceneFixture {
 protected:
  void StartReady() {
    FirebaseHelper::InitCore();
    Step(sdk::firebase::FirebaseSdk::Of().config().dependency_check_frames);
    ASSERT_TRUE(FirebaseHelper::IsReadyCore());
  }
  // A sampler the engine does not step (its object is inactive), fed by hand.
  FirebaseFps* HandFedSampler() {
    engine::GameObject* go = engine().CreateGameObject("hand");
    go->SetActive(false);
    return go->AddComponent<FirebaseFps>();
  }
};

TEST(FirebaseFpsRounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float in;
    int out;
  } cases[] = {{58.5f, 58},  {59.5f, 60}, {60.5f, 60}, {0.5f, 0},   {1.5f, 2}, {59.49f, 59},
               {59.51f, 60}, {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2}, {0.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(FirebaseFps::RoundHalfToEven(c.in), c.out) << c.in;
  EXPECT_EQ(FirebaseFps::RoundHalfToEven(std::numeric_limits<float>::infinity()), INT_MAX);
  EXPECT_EQ(FirebaseFps::RoundHalfToEven(std::nanf("")), 0);
}

TEST_F(FirebaseFpsTest, MeanIsOverTheFramesSeenUntilTheWindowWraps) {
  FirebaseFps* f = HandFedSampler();
  EXPECT_EQ(f->GetFps(), 0.0f);
  f->Sample(0.25f);
  f->Sample(0.25f);
  f->Sample(0.5f);
  EXPECT_FLOAT_EQ(f->GetFps(), 3.0f);  // 1 / mean(0.25, 0.25, 0.5), not the mean of the rates
  for (int i = 3; i < 30; ++i) f->Sample(0.5f);
  EXPECT_TRUE(f->is_stable());
  EXPECT_EQ(f->current_index(), 0);
  f->Sample(0.5f);  // overwrites the first slot
  f->Sample(0.5f);
  EXPECT_FLOAT_EQ(f->GetFps(), 30.0f / (29 * 0.5f + 0.5f));
  // 30 frames of 1/60 s read as 60.
  for (int i = 0; i < 30; ++i) f->Sample(1.0f / 60.0f);
  EXPECT_EQ(f->GetFpsInt(), 60);
}

TEST_F(FirebaseFpsTest, AWindowOfZeroDurationsReadsAsZeroNotInfinity) {
  FirebaseFps* f = HandFedSampler();
  for (int i = 0; i < 30; ++i) f->Sample(0.0f);
  EXPECT_EQ(f->GetFps(), 0.0f);
  EXPECT_EQ(f->GetFpsInt(), 0);
}

TEST_F(FirebaseFpsTest, TimerStartsWithTheWrappingFrameAndDropsTheExcess) {
  StartReady();
  EventRecorder rec(engine());
  FirebaseFps* f = HandFedSampler();
  // 7 s frames: the 30th frame starts the timer at 7 s, the 34th reaches 35 s and sends; the
  // excess 5 s is dropped, so the next send is 5 frames later (carried over it would be 4).
  std::vector<int> sent_at;
  for (int frame = 1; frame <= 45; ++frame) {
    const std::size_t before = rec.events().size();
    f->Sample(7.0f);
    if (rec.events().size() != before) sent_at.push_back(frame);
    if (frame < 30) {
      EXPECT_EQ(f->send_event_timer(), 0.0f) << frame;
    }
  }
  EXPECT_EQ(sent_at, (std::vector<int>{34, 39, 44}));
  const auto fps = rec.Of("firebase", "fps");
  ASSERT_EQ(fps.size(), 3u);
  EXPECT_EQ(fps[0].params, (engine::Json{{"fps", 0}}));  // 1/7 rounds to 0
  EXPECT_TRUE(fps[0].params["fps"].is_number_integer());
}

TEST_F(FirebaseFpsTest, FixedSixtiethFramesSendSixtyEveryThirtySeconds) {
  EventRecorder rec(engine());
  StartReady();
  const std::int64_t first_sampled =
      engine().time().frame_count - sdk::firebase::FirebaseSdk::Of().config().dependency_check_frames + 1;
  Step(2 * 1800 + 60);
  const auto fps = rec.Of("firebase", "fps");
  ASSERT_EQ(fps.size(), 2u) << rec.Dump();
  for (const auto& e : fps) EXPECT_EQ(e.params["fps"], 60);
  // The first send is 30 s of counted frames after the 30th sampled frame started the timer
  // (one frame either way for the single-precision sum of 1/60 s).
  const std::int64_t wrap = first_sampled + 29;
  EXPECT_NEAR(static_cast<double>(fps[0].frame - wrap), 1799.0, 1.0);
  EXPECT_NEAR(static_cast<double>(fps[1].frame - fps[0].frame), 1800.0, 1.0);
}

}  // namespace
