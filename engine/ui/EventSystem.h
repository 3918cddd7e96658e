#pragma once
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;

/// One graphic in draw order, with its screen placement. Valid only during the call that built it.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  UiLayout layout;
  int sorting_order = 0;
};

/// One element under a screen point; results come topmost first.
struct RaycastResult {
  Ref<GameObject> game_object;
  Ref<Graphic> graphic;
  int sorting_order = 0;
  /// Position in the draw list (higher = drawn later = on top).
  int depth = 0;
  Vector2 screen_position;
};

/// Routes the primary pointer (mouse button 0 or the first touch) to the UI, once per frame after
/// the fixed steps and before Update, from the events the frame's InputState latched:
///
/// - down: the topmost raycast-target graphic under the pointer (enabled graphics on active
///   objects, in draw order) is hit; the first object from it upwards that handles PointerDown
///   gets it and becomes the press target (if none does, the first that handles clicks does);
///   the first that handles Drag becomes the drag target;
/// - move while pressed: BeginDrag (once) and Drag with the delta go to the drag target;
///   consecutive moves of one frame are taken together; a drag handled by another object than
///   the press target means the press ends without a click;
/// - up: PointerUp goes to the press target; PointerClick goes to it too when the element under
///   the pointer at the up leads to the same click handler; then EndDrag;
/// - cancel: PointerUp and EndDrag as for an up, marked `canceled`, and never a click.
///
/// Created by the first canvas enabled in an engine; canvases register while active and enabled.
class EventSystem : public EngineModule {
 public:
  static EventSystem& Of(Engine& engine);
  /// The current engine's event system, or null when no canvas has been enabled in it.
  static EventSystem* current();
  /// Whether the pointer's current position is over a raycast-target graphic of the current
  /// engine; false with no event system or before any pointer input.
  static bool IsPointerOverGameObject();

  /// Every drawn graphic, back to front.
  std::vector<UiDrawItem> DrawList() const;
  /// Every raycast-target graphic under `screen`, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
  bool pointer_pressed() const { return pressed_; }

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  void OnBeforeUpdate() override;
  void OnSceneUnload() override;

 private:
  void Press(Vector2 p);
  void Move(Vector2 p);
  void Release(Vector2 p, bool canceled);
  GameObject* TopmostAt(Vector2 p) const;
  void Reset();

  Engine* engine_ = nullptr;
  std::vector<Ref<Canvas>> canvases_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool eligible_for_click_ = false;
  Vector2 press_position_, last_position_;
  Ref<GameObject> press_target_, drag_target_;
};

}  // namespace engine
