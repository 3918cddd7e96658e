/*
 * Turns pointer gestures into queued input events followed by engine frames. Press, move and
 * release each take a frame of their own, so the engine sees them one after another.
 */
#include "tests/support/PointerDriver.h"

#include "engine/platform/Input.h"

namespace testing_support {

using engine::PointerEventKind;
using engine::Vector2;

void PointerDriver::Queue(PointerEventKind kind, Vector2 p) {
  engine::InputState::Of(engine_).QueuePointerEvent(kind, p);
}

void PointerDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(1.0 / 60.0);
}

void PointerDriver::Down(Vector2 p) {
  Queue(PointerEventKind::Down, p);
  Step();
}

void PointerDriver::Move(Vector2 p) {
  Queue(PointerEventKind::Move, p);
  Step();
}

void PointerDriver::Up(Vector2 p) {
  Queue(PointerEventKind::Up, p);
  Step();
}

void PointerDriver::Click(Vector2 p) {
  Down(p);
  Up(p);
}

// Takes `moves` + 2 frames. From x 0 to 10 with two moves, the pointer visits 5 and 10; with zero
// moves it goes straight to the release.
void PointerDriver::Drag(Vector2 from, Vector2 to, int moves) {
  Down(from);
  for (int i = 1; i <= moves; ++i) Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
  Up(to);
}

}  // namespace testing_support
