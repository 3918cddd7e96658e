#pragma once
#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

namespace engine {

class GameObject;

enum class PointerEventType { PointerDown = 0, PointerUp = 1, PointerClick = 2, Drag = 3, BeginDrag = 4, EndDrag = 5 };

/// What the event system tells a UI element about the pointer. Positions are screen pixels, origin
/// bottom-left.
struct PointerEventData {
  Vector2 position;
  /// Movement since the previous event of this press (zero for down and up).
  Vector2 delta;
  /// Where the press began.
  Vector2 press_position;
  int pointer_id = 0;
  /// The object that received the press (the handler of the down, or of the click).
  Ref<GameObject> pointer_press;
  /// The topmost element under the pointer at a down or an up (not filled for drags).
  Ref<GameObject> pointer_enter;
  bool dragging = false;
  /// The press was cancelled rather than released (the platform took the pointer away): its
  /// PointerUp and EndDrag carry this, and no click follows. A handler that acts on a release
  /// checks it.
  bool canceled = false;
};

/// A component that takes pointer events from the event system. The event system looks for a
/// handler of each event from the element under the pointer up through its parents, and delivers
/// it to every active and enabled handler of that type on the first object that has one.
class PointerEventHandler {
 public:
  virtual ~PointerEventHandler() = default;
  virtual bool HandlesPointerEvent(PointerEventType type) const = 0;
  virtual void OnPointerEvent(PointerEventType type, const PointerEventData& data) = 0;
};

}  // namespace engine
