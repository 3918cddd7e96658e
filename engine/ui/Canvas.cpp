/*
 * Gives a canvas its scale, its place among other canvases and the layout from which its elements
 * are positioned. Enabling a canvas registers it with the engine's event system, which builds the
 * draw list from the registered root canvases and their root layouts.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace engine {

float Canvas::scale_factor() const {
  if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    return scaler->ScaleFactorFor(screen_size());
  // A zero or negative factor becomes 1, since RootLayout divides by the result.
  return scale_factor_ > 0.0f ? scale_factor_ : 1.0f;
}

bool Canvas::is_root_canvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    for (const Canvas* c : t->game_object()->GetComponents<Canvas>())
      if (c->enabled()) return false;
  return true;
}

Canvas* Canvas::root_canvas() const {
  // Each enabled canvas met on the way up replaces the last, so the topmost one remains.
  Canvas* root = const_cast<Canvas*>(this);
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    for (Canvas* c : t->game_object()->GetComponents<Canvas>())
      if (c->enabled()) root = c;
  return root;
}

Vector2 Canvas::screen_size() const {
  const ScreenState& s = game_object()->engine()->screen();
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

UiLayout Canvas::RootLayout() const {
  const Vector2 screen = screen_size();
  const float s = scale_factor();
  UiLayout l;
  l.in_canvas = true;
  // On a 1080 by 1920 screen at scale 2 the rectangle runs from (-270, -480) with size 540 by 960;
  // to_screen then maps its corner (270, 480) to pixel (1080, 1920).
  l.rect = Rect(-screen.x * 0.5f / s, -screen.y * 0.5f / s, screen.x / s, screen.y / s);
  l.to_screen = Matrix4x4::TRS({screen.x * 0.5f, screen.y * 0.5f, 0.0f}, Quaternion::identity(), {s, s, s});
  return l;
}

void Canvas::OnEnable() { EventSystem::Of(*game_object()->engine()).AddCanvas(this); }

void Canvas::OnDisable() {
  // Uses GetModule rather than Of, so that disabling does not create an event system just to leave
  // it.
  if (auto* es = game_object()->engine()->GetModule<EventSystem>()) es->RemoveCanvas(this);
}

void Canvas::Describe(TypeBuilder<Canvas>& b) {
  b.Field("sortingOrder", &Canvas::sorting_order_)
      .Field("overrideSorting", &Canvas::override_sorting_)
      .Field("scaleFactor", &Canvas::scale_factor_);
}

}  // namespace engine
