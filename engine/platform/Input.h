#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector2.h"
#include "engine/platform/InputScript.h"

namespace engine {

class Engine;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger as the frame sees it. `delta_position` is the movement since the previous frame.
struct Touch {
  int finger_id = 0;
  Vector2 position;
  Vector2 delta_position;
  TouchPhase phase = TouchPhase::Began;
};

/// Pointer input of one engine. Events are queued at any time (by the window, a replayed script or
/// a test) and take effect together at the start of the next frame, so every query answers the
/// same thing for the whole frame.
///
/// Pointer 0 is the primary pointer: the mouse, or the first finger on a touch screen. It drives
/// the mouse-button queries (button 0), the pointer position, and touch 0. Other pointer ids are
/// further fingers and appear as touches only. Positions are screen pixels, origin bottom-left.
///
/// A down for a pointer already down is taken as a move; an up or a cancel for a pointer that is
/// not down only moves it. A cancel ends a press as an up does, but its touch's phase is Canceled
/// and the primary pointer's button reports no release. So a truncated or doubled recording cannot wedge the state.
class InputState : public EngineModule {
 public:
  /// The engine's input state, created on first use. Call it from outside the frame's module hooks
  /// (feeders run between frames).
  static InputState& Of(Engine& engine);

  void QueuePointerEvent(PointerEventKind kind, Vector2 position, int pointer_id = 0);
  /// Replays `script`: each event is queued at the start of the frame whose number
  /// (Time::frame_count) it names; events naming a frame already past go into the next frame.
  /// Replaces any script still playing.
  void PlayScript(InputScript script);
  /// While set, only the script's events take effect; what anything else queues is dropped (a
  /// replayed run, which a bot may watch without acting on it).
  void set_script_only(bool only) { script_only_ = only; }
  /// Script events not yet delivered.
  std::size_t script_remaining() const { return script_.events.size() - script_next_; }

  void OnFrameBegin() override;

  /// The events that took effect this frame, in arrival order (the UI event system reads these).
  const std::vector<PointerEvent>& frame_events() const { return frame_events_; }

  bool mouse_button(int button) const { return button == 0 && primary_held_; }
  bool mouse_button_down(int button) const { return button == 0 && primary_down_; }
  bool mouse_button_up(int button) const { return button == 0 && primary_up_; }
  Vector2 mouse_position() const { return primary_position_; }
  /// Whether the primary pointer has reported a position yet.
  bool has_pointer() const { return has_pointer_; }
  const std::vector<Touch>& touches() const { return touches_; }

 private:
  struct Finger {
    int id = 0;
    bool down = false;
    Vector2 position;
    Vector2 frame_start;  // position at the end of the previous frame
    bool began = false, moved = false, ended = false, canceled = false;
  };
  Finger* FindFinger(int id);
  void Apply(const PointerEvent& e);

  std::vector<PointerEvent> queued_;
  std::vector<PointerEvent> frame_events_;
  InputScript script_;
  std::size_t script_next_ = 0;
  bool script_only_ = false;

  std::vector<Finger> fingers_;  // in order of touch-down
  std::vector<Touch> touches_;
  bool primary_held_ = false, primary_down_ = false, primary_up_ = false;
  bool has_pointer_ = false;
  Vector2 primary_position_;
};

/// The engine's static input interface over the current engine. Before any input arrives every
/// query answers "nothing pressed", position (0, 0), no touches.
class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  /// Screen pixels, origin bottom-left.
  static Vector2 mouse_position();
  static int touch_count();
  /// Touch `index` in [0, touch_count()); out of range is a programmer error.
  static Touch GetTouch(int index);
};

}  // namespace engine
