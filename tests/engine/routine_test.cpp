// Stepwise routines: first step inside StartCoroutine, each kind of wait, stopping, ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Checks in which frame a routine goes on after each kind of wait, and what ends it early. Host
// has one small routine per case, and most of them write a mark with the current frame number,
// such as b@2 for a step run in frame 2. A test starts a routine through StartCoroutine, steps the
// engine and compares the marks or a tick counter. The expected frames count 60 steps to the
// second, so a wait of 0.5 s ends 30 frames later.
class Host : public Behaviour {
 public:
  std::vector<std::string> marks;
  std::int64_t Frame() const { return Time::frame_count(); }
  void Mark(const std::string& m) { marks.push_back(m + "@" + std::to_string(Frame())); }

  Routine Frames() {
    Mark("a");
    co_await WaitForNextFrame{};
    Mark("b");
    co_await WaitForNextFrame{};
    Mark("c");
  }
  Routine GameSeconds(double s) {
    Mark("start");
    co_await WaitForSeconds(s);
    Mark("done");
  }
  Routine RealSeconds(double s) {
    co_await WaitForSecondsRealtime(s);
    Mark("real");
  }
  // The routine keeps the pointer, so the flag must outlive the wait.
  Routine Until(bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine Fixed() {
    co_await WaitForFixedUpdate{};
    Mark("fixed");
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame{};
    Mark("eof");
  }
  Routine Child() {
    co_await WaitForSeconds(0.1);
    Mark("child");
  }
  Routine Parent() {
    Mark("parent-start");
    // Starts the child and suspends the parent until the child has finished.
    co_await StartCoroutine(Child());
    Mark("parent-end");
  }
  // Never ends by itself. The count goes up before the first wait, so starting it already adds one
  // tick.
  Routine Forever(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await WaitForNextFrame{};
    }
  }
  Routine SelfStop() {
    Mark("s1");
    // Stops this routine too, while it is running: the body carries on to its next wait and is not
    // resumed, so s2 is never marked.
    StopAllCoroutines();
    co_await WaitForNextFrame{};
    Mark("s2");
  }
  Routine Throws() {
    // The wait puts the throw into a later frame, where the engine resumes the routine, instead of
    // inside StartCoroutine.
    co_await WaitForNextFrame{};
    throw std::runtime_error("routine failed");
  }
};

class RoutineTest : public testing_support::SceneFixture {
 protected:
  // The base fixture is constructed before this member, so its engine is ready to use here.
  Host* host = engine().CreateGameObject("Host")->AddComponent<Host>();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartCoroutineAndNextFrameWaitsResumeInLaterFrames) {
  Step();  // frame 1
  host->StartCoroutine(host->Frames());
  EXPECT_EQ(host->marks, std::vector<std::string>{"a@1"});
  Step();
  Step();
  Step();
  // Three steps were made but two waits exist, so the last step adds no mark.
  EXPECT_EQ(host->marks, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZeroButRealTimeWaitGoesOn) {
  host->StartCoroutine(host->GameSeconds(0.5));
  host->StartCoroutine(host->RealSeconds(0.5));
  Time::set_time_scale(0.0f);
  Step(60);
  EXPECT_EQ(host->marks, (std::vector<std::string>{"start@0", "real@30"}));
  Time::set_time_scale(1.0f);
  // The game clock stood still for 60 frames, so the 0.5 s still needs 30: after 29 the routine is
  // waiting, and the next step, frame 90, ends it.
  Step(29);
  EXPECT_EQ(host->marks.size(), 2u);
  Step();
  EXPECT_EQ(host->marks.back(), "done@90");
}

TEST_F(RoutineTest, ConditionFixedStepEndOfFrameAndNestedRoutineWaits) {
  bool flag = false;
  host->StartCoroutine(host->Until(&flag));
  host->StartCoroutine(host->Fixed());
  host->StartCoroutine(host->EndOfFrame());
  host->StartCoroutine(host->Parent());
  Step(3);
  // The first marks of Until, Fixed and EndOfFrame come after their waits, so only the parent has
  // one from frame 0. The first fixed step falls in frame 2.
  EXPECT_EQ(host->marks, (std::vector<std::string>{"parent-start@0", "eof@1", "fixed@2"}));
  flag = true;
  Step();
  EXPECT_EQ(host->marks.back(), "until@4");
  Step(5);  // 0.1 s of game time at frame 6; the parent resumes once the child has finished
  EXPECT_EQ(host->marks[host->marks.size() - 2], "child@6");
  EXPECT_EQ(host->marks.back(), "parent-end@6");
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesButDisablingTheComponentDoesNot) {
  int ticks = 0;
  host->StartCoroutine(host->Forever(&ticks));
  Step(2);
  // One tick on starting and one in each of the two steps.
  EXPECT_EQ(ticks, 3);
  host->set_enabled(false);
  Step();
  EXPECT_EQ(ticks, 4);
  host->set_enabled(true);
  host->game_object()->SetActive(false);
  Step(3);
  // Unlike disabling the component, deactivating the object ends the routine, so the count stays
  // at 4.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(engine().routines().active_count(), 0u);
  host->game_object()->SetActive(true);
  EXPECT_TRUE(static_cast<bool>(host->StartCoroutine(host->Forever(&ticks))));
  Destroy(host->game_object());
  Step(2);
  EXPECT_EQ(engine().routines().active_count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineAndStopAllFromInsideARoutine) {
  int ticks = 0;
  Coroutine c = host->StartCoroutine(host->Forever(&ticks));
  EXPECT_TRUE(engine().routines().IsRunning(c));
  host->StopCoroutine(c);
  EXPECT_FALSE(engine().routines().IsRunning(c));
  Step(2);
  // The single tick is the one made inside StartCoroutine, before the stop.
  EXPECT_EQ(ticks, 1);
  host->StartCoroutine(host->SelfStop());
  Step(2);
  EXPECT_EQ(host->marks, std::vector<std::string>{"s1@2"});
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  host->StartCoroutine(host->Throws());
  Step(2);
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "routine failed"));
  EXPECT_EQ(engine().routines().active_count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  host->game_object()->SetActive(false);
  int ticks = 0;
  EXPECT_FALSE(host->StartCoroutine(host->Forever(&ticks)));
  // A refused routine does not run even its first step, and the handle returned tests false.
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "inactive"));
}

}  // namespace
