// The run loop every executable (and the browser's animation callback) drives: what ends a run,
// the order observers see a frame in, and that the report comes after the engine is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "app/common/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "tests/support/TempDir.h"
#include "engine/platform/PrefsStore.h"

namespace {

// Runs app::RunLoop over a real headless engine with a scripted platform and scripted observers,
// then checks the order of calls, the exit code and the final report. The platform and the
// recorders append to one shared log, so calls from different objects can be compared as a single
// sequence. A run is ended by a frame limit, an observer's code, the application's quit code or
// the window closing. Finish takes the engine by move, so a test must read engine state before
// calling it.
class RecordingPlatform final : public app::Platform {
 public:
  explicit RecordingPlatform(std::vector<std::string>& log) : log_(log) {}
  bool PumpEvents() override {
    log_.push_back("pump");
    // Compares the old value with zero, then decrements: 2 gives true, true, false. After that
    // false the counter is -1 and the next call would answer true again, so the loop itself has to
    // remember that the run ended.
    return open_frames-- != 0;
  }
  void Present() override { log_.push_back("present"); }
  void Pace() override { log_.push_back("pace"); }
  void Detach() override { log_.push_back("detach"); }
  int open_frames = -1;  // frames until the person closes the window (-1: never)

 private:
  std::vector<std::string>& log_;
};

class Recorder final : public app::FrameObserver {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void BeforeFrame(engine::Engine&) override { log_.push_back(name_ + ".before"); }
  std::optional<int> AfterStep(engine::Engine& e) override {
    log_.push_back(name_ + ".step");
    // The engine has already counted the current frame here, so a stop at 3 returns 7 during the
    // third frame. A negative value turns the stop off.
    if (stop_at_step >= 0 && e.time().frame_count >= stop_at_step) return 7;
    return std::nullopt;
  }
  std::optional<int> AfterPresent(engine::Engine&, double) override {
    log_.push_back(name_ + ".present");
    return std::nullopt;
  }
  void OnEnd(engine::Engine& e, int code, app::EndReport& report) override {
    log_.push_back(name_ + ".end " + std::to_string(code));
    // Reads the engine's clock, which works only while the engine is alive. The Finish test relies
    // on this to show that the report is collected before the engine is destroyed.
    report.err.push_back(name_ + " ended at frame " + std::to_string(e.time().frame_count));
  }
  std::int64_t stop_at_step = -1;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class RunLoopTest : public ::testing::Test {
 protected:
  RunLoopTest() {
    engine::EngineConfig config;
    config.headless = true;
    config.data_dir = dir_.path();
    engine_ = std::make_unique<engine::Engine>(config);
  }
  // Declared before the engine so that the directory exists when the constructor body uses its
  // path, and is removed only after the engine has been destroyed.
  testing_support::TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
  // Must come before platform_, which keeps a reference to it.
  std::vector<std::string> log_;
  RecordingPlatform platform_{log_};
};

TEST_F(RunLoopTest, AFrameIsPumpObserversStepPresentPace) {
  app::RunLoop loop(*engine_, platform_);
  loop.Add(std::make_unique<Recorder>(log_, "a"));
  loop.Add(std::make_unique<Recorder>(log_, "b"));
  ASSERT_TRUE(loop.Step());
  // Each phase visits all observers in the order they were added before the next phase starts,
  // hence "a.step", "b.step" and only then "present".
  EXPECT_EQ(log_, (std::vector<std::string>{"pump", "a.before", "b.before", "a.step", "b.step", "present", "a.present",
                                            "b.present", "pace"}));
  EXPECT_EQ(engine_->time().frame_count, 1);
  EXPECT_DOUBLE_EQ(engine_->time().unscaled_delta_time, 1.0 / 60.0) << "a headless platform steps fixed frames";
}

// On a real-time platform a long frame (a stall, a page hidden for a while) counts as a quarter
// of a second for the game's clocks, while the real-time clock, which an SDK's start-up and the
// boot's waits run on, keeps all of it.
TEST_F(RunLoopTest, ALongRealTimeFrameIsCutForTheGameButNotForTheRealTimeClock) {
  struct RealTime final : app::Platform {
    app::Capabilities capabilities() const override {
      app::Capabilities c;
      c.real_time = true;
      return c;
    }
  } platform;
  struct Stall final : app::FrameObserver {
    void BeforeFrame(engine::Engine& e) override {
      // A frame count of 1 before a step means the second frame is starting. The sleep falls after
      // that frame's time was taken, so the third frame is the one that measures it.
      if (e.time().frame_count == 1) std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  };
  app::RunLoop loop(*engine_, platform);
  loop.Add(std::make_unique<Stall>());
  ASSERT_TRUE(loop.Step());
  ASSERT_TRUE(loop.Step());  // sleeps before its step
  // Read between the second and third steps, so the differences below cover exactly the frame that
  // carries the stall.
  const double real_before = engine_->time().realtime, game_before = engine_->time().unscaled_time;
  ASSERT_TRUE(loop.Step());  // sees the stall
  // The sleep lasts at least 0.4 s; the 0.01 s of slack keeps the check from depending on exact
  // timer readings. The 1e-9 below absorbs rounding in the subtraction of running totals.
  EXPECT_GE(engine_->time().realtime - real_before, 0.39);
  EXPECT_LE(engine_->time().unscaled_time - game_before, 0.25 + 1e-9);
  EXPECT_LE(engine_->time().delta_time, 0.25 + 1e-9);
}

TEST_F(RunLoopTest, WhatEndsARun) {
  struct Case {
    const char* name;
    // In all four columns -1 switches the condition off.
    std::int64_t frame_limit, observer_stop, quit_at, window_open_frames;
    int code;
    std::int64_t frames;
  };
  // In the last row the quit at frame 2 comes before the observer's stop at 4 and the limit of 6,
  // so the run gives code 3 after 2 frames. In the window row the pump answers true twice, then
  // false, which ends the run with code 0.
  const Case cases[] = {
      {"frame limit", 5, -1, -1, -1, 0, 5},
      {"observer's code, checked before the drawn frame is shown", -1, 3, -1, -1, 7, 3},
      {"the application's quit code", -1, -1, 4, -1, 3, 4},
      {"the person closes the window", -1, -1, -1, 2, 0, 2},
      {"the first condition met wins", 6, 4, 2, -1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::EngineConfig config;
    config.headless = true;
    config.data_dir = dir_.path();
    // Each case needs its own engine because Finish consumes it.
    auto engine = std::make_unique<engine::Engine>(config);
    std::vector<std::string> log;
    RecordingPlatform platform(log);
    platform.open_frames = c.window_open_frames;
    app::RunLoop loop(*engine, platform);
    loop.Add(std::make_unique<app::FrameLimit>(c.frame_limit));
    // Add returns a reference to the observer it now owns, so the stop can be set after the
    // pointer has been handed over.
    loop.Add(std::make_unique<Recorder>(log, "r")).stop_at_step = c.observer_stop;
    if (c.quit_at >= 0) {
      struct Quitter final : app::FrameObserver {
        std::int64_t at;
        explicit Quitter(std::int64_t a) : at(a) {}
        void BeforeFrame(engine::Engine& e) override {
          // The count plus one is the number of the frame about to step: with at = 4, Quit is
          // called once three frames are done.
          if (e.time().frame_count + 1 == at) e.application().Quit(3);
        }
      };
      loop.Add(std::make_unique<Quitter>(c.quit_at));
    }
    EXPECT_EQ(loop.Run(), c.code);
    EXPECT_EQ(loop.frames(), c.frames);
    // In the window case the platform would report an open window again here, so only the loop's
    // own record of the end can refuse the frame.
    EXPECT_FALSE(loop.Step()) << "an ended run takes no further frames";
    EXPECT_EQ(loop.frames(), c.frames);
    EXPECT_EQ(loop.Finish(std::move(engine)), c.code);
  }
}

TEST_F(RunLoopTest, FinishReportsOnceWhileTheEngineLivesThenDetachesAndDestroysIt) {
  app::RunLoop loop(*engine_, platform_);
  loop.Add(std::make_unique<app::FrameLimit>(2));
  loop.Add(std::make_unique<Recorder>(log_, "r"));
  loop.Run();
  // Drops the entries of the two frames, leaving only what Finish causes.
  log_.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(loop.Finish(std::move(engine_)), 0);
  // The engine has been moved away by now, so the second call must return the stored code without
  // using its argument.
  EXPECT_EQ(loop.Finish(nullptr), 0) << "a second Finish does nothing";
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log_, (std::vector<std::string>{"r.end 0", "detach"}));
  EXPECT_NE(err.find("r ended at frame 2\n"), std::string::npos) << err;
  // Equal first and last positions mean the text occurs exactly once.
  EXPECT_EQ(err.find("r ended at frame 2"), err.rfind("r ended at frame 2")) << "printed once";
}

}  // namespace

// A run whose progress could not be written (here the store's name is taken by a directory, which
// no save can replace, even as root) ends with exit code 3 and says where; a run that ends with a
// code of its own keeps it.
TEST(RunLoopStore, ARunThatCouldNotSaveItsProgressEndsWithExitCodeThree) {
  for (const int own_code : {0, 7}) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "prefs.json" / "inside");
    engine::EngineConfig config;
    config.headless = true;
    config.data_dir = dir.path();
    auto engine = std::make_unique<engine::Engine>(config);
    std::vector<std::string> log;
    RecordingPlatform platform(log);
    app::RunLoop loop(*engine, platform);
    auto recorder = std::make_unique<Recorder>(log, "r");
    // With own code 0 the recorder never stops the run and the frame limit ends it with 0, which
    // the failed save turns into 3. With 7, the recorder stops at frame 2 and its code must
    // survive.
    recorder->stop_at_step = own_code ? 2 : -1;
    loop.Add(std::move(recorder));
    loop.Add(std::make_unique<app::FrameLimit>(2));
    // Gives the store a change that it has to write.
    engine->prefs().SetInt("StageLevel", 4);
    loop.Run();
    testing::internal::CaptureStderr();
    EXPECT_EQ(loop.Finish(std::move(engine)), own_code ? own_code : 3);
    const std::string err = testing::internal::GetCapturedStderr();
    if (!own_code) {
      EXPECT_NE(err.find("could not be saved in " + (dir.path() / "prefs.json").string()), std::string::npos) << err;
    }
  }
}
