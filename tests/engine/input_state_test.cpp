// Pointer input: events take effect at the start of the next frame; down / held / up per frame,
// touches with phases and deltas, tolerance of inconsistent event streams, script replay by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/platform/Input.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Drives the engine's InputState frame by frame and checks what the static Input queries report.
// Queue hands over a pointer event, Step runs the frame that takes it in, and only then do Buttons
// and GetTouch show it. Buttons packs the state of button 0 into three places, so "DH-" means
// pressed in this frame and still held, and "--U" released in this frame. Pointer 0 drives both
// the mouse and a touch, while the other ids in these tests show up as touches only.
class InputStateTest : public testing_support::SceneFixture {
 protected:
  InputState& in() { return InputState::Of(engine()); }
  void Queue(PointerEventKind k, Vector2 p, int id = 0) { in().QueuePointerEvent(k, p, id); }
  // Down / held / up of button 0 as the frame reports them.
  std::string Buttons() {
    return std::string(Input::GetMouseButtonDown(0) ? "D" : "-") + (Input::GetMouseButton(0) ? "H" : "-") +
           (Input::GetMouseButtonUp(0) ? "U" : "-");
  }
};

TEST_F(InputStateTest, NothingPressedBeforeAnyInput) {
  EXPECT_EQ(Buttons(), "---");
  EXPECT_TRUE(Input::mouse_position() == Vector2(0, 0));
  EXPECT_EQ(Input::touch_count(), 0);
  // Looks the module up directly, because in() would bring the input state into being and defeat
  // the check.
  EXPECT_EQ(engine().GetModule<InputState>(), nullptr) << "queries do not create the input state";
}

TEST_F(InputStateTest, PressHoldMoveReleaseFrameByFrame) {
  Queue(PointerEventKind::Down, {10, 20});
  EXPECT_EQ(Buttons(), "---") << "queued events wait for the next frame";
  Step();
  EXPECT_EQ(Buttons(), "DH-");
  EXPECT_TRUE(Input::mouse_position() == Vector2(10, 20));
  ASSERT_EQ(Input::touch_count(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetTouch(0).delta_position == Vector2(0, 0));

  Step();
  EXPECT_EQ(Buttons(), "-H-");
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  // Both moves fall into one frame, so the delta runs from where the last frame left the finger,
  // (10, 20), to (15, 24), which is (5, 4) and not the last hop of (2, 4).
  Queue(PointerEventKind::Move, {13, 20});
  Queue(PointerEventKind::Move, {15, 24});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_TRUE(Input::GetTouch(0).delta_position == Vector2(5, 4)) << "delta spans the whole frame";
  EXPECT_TRUE(Input::mouse_position() == Vector2(15, 24));

  Queue(PointerEventKind::Up, {15, 24});
  Step();
  EXPECT_EQ(Buttons(), "--U");
  ASSERT_EQ(Input::touch_count(), 1) << "an ended touch is reported in the frame it ends";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  Step();
  EXPECT_EQ(Buttons(), "---");
  EXPECT_EQ(Input::touch_count(), 0);
  EXPECT_TRUE(Input::mouse_position() == Vector2(15, 24)) << "the position stays after release";
}

TEST_F(InputStateTest, TapWithinOneFrameReportsDownAndUp) {
  Queue(PointerEventKind::Down, {5, 5});
  Queue(PointerEventKind::Up, {5, 5});
  Step();
  // The press is over by the time the frame reports, so held is false: code that looks only at
  // GetMouseButton would miss such a tap.
  EXPECT_EQ(Buttons(), "D-U");
  ASSERT_EQ(Input::touch_count(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  ASSERT_EQ(in().frame_events().size(), 2u);
}

TEST_F(InputStateTest, InconsistentStreamsCannotWedgeTheState) {
  Queue(PointerEventKind::Up, {1, 1});  // up without a press: only moves the pointer
  Step();
  EXPECT_EQ(Buttons(), "---");
  EXPECT_TRUE(Input::mouse_position() == Vector2(1, 1));
  ASSERT_EQ(in().frame_events().size(), 1u);
  // frame_events holds the events as they were applied, not as they were queued, so the stray Up
  // is listed as a Move.
  EXPECT_EQ(in().frame_events()[0].kind, PointerEventKind::Move);

  Queue(PointerEventKind::Down, {2, 2});
  Step();
  Queue(PointerEventKind::Down, {3, 3});  // a second down while held is a move
  Step();
  EXPECT_EQ(Buttons(), "-H-");
  EXPECT_EQ(in().frame_events()[0].kind, PointerEventKind::Move);
  Queue(PointerEventKind::Up, {3, 3});
  Step();
  EXPECT_EQ(Buttons(), "--U");
}

TEST_F(InputStateTest, ACancelEndsThePressWithoutARelease) {
  // One finger that drives the button and one that is only a touch, so that the cancel is checked
  // on both kinds.
  Queue(PointerEventKind::Down, {10, 10}, 0);
  Queue(PointerEventKind::Down, {500, 600}, 2);
  Step();
  Queue(PointerEventKind::Cancel, {10, 10}, 0);
  Queue(PointerEventKind::Cancel, {500, 600}, 2);
  Step();
  EXPECT_EQ(Buttons(), "---") << "no longer held, and no release either";
  // A cancelled touch is still listed in the frame that cancels it, like an ended one, and is gone
  // a frame later.
  ASSERT_EQ(Input::touch_count(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  Step();
  EXPECT_EQ(Input::touch_count(), 0);

  Queue(PointerEventKind::Cancel, {3, 3});  // nothing pressed: only moves the pointer
  Step();
  EXPECT_EQ(Buttons(), "---");
  EXPECT_EQ(in().frame_events()[0].kind, PointerEventKind::Move);
  Queue(PointerEventKind::Down, {4, 4});  // the next press is a fresh one
  Step();
  EXPECT_EQ(Buttons(), "DH-");
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(InputStateTest, FurtherFingersAreTouchesOnly) {
  Queue(PointerEventKind::Down, {10, 10}, 0);
  Queue(PointerEventKind::Down, {500, 600}, 3);
  Step();
  ASSERT_EQ(Input::touch_count(), 2);
  EXPECT_EQ(Input::GetTouch(0).finger_id, 0);
  // The index is only a place in the list, while finger_id is the pointer's own number: finger 3
  // is touch 1 here and touch 0 once finger 0 has gone. Code that follows a finger across frames
  // has to match finger_id.
  EXPECT_EQ(Input::GetTouch(1).finger_id, 3);
  Queue(PointerEventKind::Up, {10, 10}, 0);
  Queue(PointerEventKind::Move, {520, 600}, 3);
  Step();
  EXPECT_EQ(Buttons(), "--U");
  EXPECT_TRUE(Input::mouse_position() == Vector2(10, 10)) << "the second finger does not move the mouse";
  // The frame of the release still lists finger 0 as ended, so the list shrinks to one touch only
  // in this further frame.
  Step();
  ASSERT_EQ(Input::touch_count(), 1);
  EXPECT_EQ(Input::GetTouch(0).finger_id, 3) << "the remaining finger becomes touch 0";
}

TEST_F(InputStateTest, GetTouchOutOfRangeIsAProgrammerError) {
  std::vector<std::string> failures;
  SetAssertHook([&](std::string_view m) { failures.emplace_back(m); });
  Touch t = Input::GetTouch(0);
  // The hook refers to the local failures vector, so it must be taken out before the test returns.
  SetAssertHook(nullptr);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("touchCount"), std::string::npos) << failures[0];
  // After the assert hook returns, GetTouch still hands back a Touch whose finger_id is 0, which
  // looks like the first finger; callers have to check touch_count first.
  EXPECT_EQ(t.finger_id, 0);
}

TEST_F(InputStateTest, ScriptEventsArriveAtTheFramesTheyName) {
  // Frame numbers are Time::frame_count: the first Step is frame 1.
  in().PlayScript(ParseInputScript(R"({"frame":0,"event":"move","x":1,"y":1}
{"frame":3,"event":"down","x":100,"y":200}
{"frame":5,"event":"move","x":110,"y":200}
{"frame":5,"event":"up","x":110,"y":200})",
                                   "tap.jsonl"));
  std::vector<std::string> seen;
  // Six frames go one past the last event, to show that the release is reported once. Frame 4 has
  // no event and stays held, while the move and the up of frame 5 are taken in together.
  for (int f = 1; f <= 6; ++f) {
    Step();
    seen.push_back(std::to_string(Time::frame_count()) + Buttons());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1---", "2---", "3DH-", "4-H-", "5--U", "6---"}));
  EXPECT_TRUE(Input::mouse_position() == Vector2(110, 200));
  // The event for frame 0 counts here too: the first Step is already frame 1, so an overdue event
  // has to be taken in and must not hold up the ones behind it.
  EXPECT_EQ(in().script_remaining(), 0u);
}

}  // namespace
