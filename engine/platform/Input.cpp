/*
 * Turns raw pointer events into button, position and touch state that stays fixed for a frame.
 * Events wait in a queue until OnFrameBegin, which adds the script events that have come due,
 * clears the last frame's flags, runs the queue in order through Apply and rebuilds the touch
 * list. Apply corrects doubled or stray events before they reach frame_events_. The static Input
 * functions read the current engine's InputState and give neutral answers when there is none.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"

namespace engine {

InputState& InputState::Of(Engine& engine) { return engine.GetOrAddModule<InputState>(); }

void InputState::QueuePointerEvent(PointerEventKind kind, Vector2 position, int pointer_id) {
  // Script events are not stopped here, because OnFrameBegin pushes them straight into the queue.
  if (script_only_) return;
  queued_.push_back(PointerEvent{kind, position, pointer_id});
}

void InputState::PlayScript(InputScript script) {
  script_ = std::move(script);
  script_next_ = 0;
}

InputState::Finger* InputState::FindFinger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

void InputState::OnFrameBegin() {
  Engine* engine = Engine::Current();
  const std::int64_t frame = engine ? engine->time().frame_count : 0;
  // Relies on the events being sorted by frame, since it stops at the first one still ahead. At
  // frame 12, events for 10, 12 and 15 queue the first two and leave the third.
  while (script_next_ < script_.events.size() && script_.events[script_next_].frame <= frame)
    queued_.push_back(script_.events[script_next_++].event);

  primary_down_ = primary_up_ = false;
  // A lifted finger is dropped one frame late, so its Ended or Canceled touch can be read during
  // the frame of the lift.
  std::erase_if(fingers_, [](const Finger& f) { return !f.down; });
  for (Finger& f : fingers_) {
    f.frame_start = f.position;
    f.began = f.moved = f.ended = f.canceled = false;
  }

  frame_events_.clear();
  std::vector<PointerEvent> events;
  events.swap(queued_);
  for (const PointerEvent& e : events) Apply(e);

  touches_.clear();
  for (const Finger& f : fingers_) {
    Touch t;
    t.finger_id = f.id;
    t.position = f.position;
    t.delta_position = f.began ? Vector2{} : f.position - f.frame_start;
    // The order matters because the flags overlap: a cancel also sets ended, and a tap that goes
    // down and up within one frame has both began and ended set and reports Ended.
    t.phase = f.canceled ? TouchPhase::Canceled
              : f.ended  ? TouchPhase::Ended
              : f.began  ? TouchPhase::Began
              : f.moved  ? TouchPhase::Moved
                         : TouchPhase::Stationary;
    touches_.push_back(t);
  }
}

void InputState::Apply(const PointerEvent& in) {
  PointerEvent e = in;
  Finger* f = FindFinger(e.pointer_id);
  const bool primary = e.pointer_id == 0;
  switch (e.kind) {
    case PointerEventKind::Down:
      // Rewritten as a move, so frame_events_ shows no second press and primary_down_ is not
      // raised again.
      if (f && f->down) {
        e.kind = PointerEventKind::Move;
        break;
      }
      if (!f) {
        fingers_.push_back(Finger{});
        f = &fingers_.back();
        f->id = e.pointer_id;
        f->frame_start = e.position;
      }
      f->down = true;
      f->began = true;
      f->ended = f->canceled = false;
      if (primary) {
        primary_held_ = true;
        primary_down_ = true;
      }
      break;
    case PointerEventKind::Up:
    case PointerEventKind::Cancel:
      if (!f || !f->down) {
        e.kind = PointerEventKind::Move;
        break;
      }
      f->down = false;
      f->ended = true;
      f->canceled = e.kind == PointerEventKind::Cancel;
      if (primary) {
        primary_held_ = false;
        primary_up_ = e.kind == PointerEventKind::Up;  // a cancelled press is not a release
      }
      break;
    case PointerEventKind::Move: break;
  }
  // f is null when the pointer has no finger, as with a hovering mouse; the primary position below
  // still follows it.
  if (f) {
    if (e.kind == PointerEventKind::Move && !(f->position == e.position)) f->moved = true;
    f->position = e.position;
  }
  if (primary) {
    has_pointer_ = true;
    primary_position_ = e.position;
  }
  frame_events_.push_back(e);
}

namespace {
const InputState* CurrentInput() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<InputState>() : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
  const InputState* s = CurrentInput();
  return s && s->mouse_button_down(button);
}
bool Input::GetMouseButton(int button) {
  const InputState* s = CurrentInput();
  return s && s->mouse_button(button);
}
bool Input::GetMouseButtonUp(int button) {
  const InputState* s = CurrentInput();
  return s && s->mouse_button_up(button);
}
Vector2 Input::mouse_position() {
  const InputState* s = CurrentInput();
  return s ? s->mouse_position() : Vector2{};
}
int Input::touch_count() {
  const InputState* s = CurrentInput();
  return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
  const InputState* s = CurrentInput();
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
    // If AssertFailed returns, the caller gets a default Touch.
    AssertFailed("Input::GetTouch(" + std::to_string(index) + "): index out of range; check Input::touchCount() first");
    return Touch{};
  }
  return s->touches()[static_cast<std::size_t>(index)];
}

}  // namespace engine
