/*
 * Works out where UI elements land on the screen and converts points between an element's own
 * space and screen pixels. ComputeUiLayout recurses up to the root canvas or topmost parent, then
 * ChildUiLayout composes one level at a time on the way back. Hit tests invert the finished
 * mapping and compare in local space, while bounds push the four corners forward through it.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 UiLayout::ToScreen(Vector2 local) const {
  Vector3 p = to_screen.MultiplyPoint3x4({local.x, local.y, 0.0f});
  return {p.x, p.y};
}

bool UiLayout::ScreenToLocal(Vector2 screen, Vector2& local) const {
  // Overlay canvases project straight onto the screen plane: invert the 2D part of the mapping.
  const double a = to_screen(0, 0), b = to_screen(0, 1), c = to_screen(1, 0), d = to_screen(1, 1);
  const double det = a * d - b * c;
  // The negated comparison also turns away a NaN determinant; `local` is left untouched on
  // failure.
  if (!(std::fabs(det) > 1e-12)) return false;
  const double x = screen.x - to_screen(0, 3), y = screen.y - to_screen(1, 3);
  // Cramer's rule on the 2x2 part. With scale 2 and offset (10, 20), screen (30, 40) gives x = y =
  // 20, det = 4, so local is (10, 10).
  local = {static_cast<float>((d * x - b * y) / det), static_cast<float>((a * y - c * x) / det)};
  return true;
}

bool UiLayout::Contains(Vector2 screen) const {
  // Written as negations so that NaN sizes fail along with zero and negative ones.
  if (!in_canvas || !(rect.width > 0.0f) || !(rect.height > 0.0f)) return false;
  Vector2 local;
  if (!ScreenToLocal(screen, local)) return false;
  return local.x >= rect.x_min() && local.x <= rect.x_max() && local.y >= rect.y_min() && local.y <= rect.y_max();
}

void UiLayout::Corners(Vector3 out[4]) const {
  const Vector2 pts[4] = {{rect.x_min(), rect.y_min()},
                          {rect.x_min(), rect.y_max()},
                          {rect.x_max(), rect.y_max()},
                          {rect.x_max(), rect.y_min()}};
  for (int i = 0; i < 4; ++i) out[i] = to_screen.MultiplyPoint3x4({pts[i].x, pts[i].y, 0.0f});
}

Rect UiLayout::ScreenBounds() const {
  Vector3 c[4];
  Corners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

UiLayout ChildUiLayout(const UiLayout& parent, const Transform& child) {
  const GameObject* go = child.game_object();
  // A root canvas starts afresh and ignores `parent`.
  if (const Canvas* canvas = go->GetComponent<Canvas>(); canvas && canvas->is_root_canvas())
    return canvas->RootLayout();
  UiLayout out;
  out.in_canvas = parent.in_canvas;
  const Vector3 lp = child.local_position();
  const RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt) {
    out.rect = parent.rect;
    out.to_screen = parent.to_screen * Matrix4x4::TRS(lp, child.local_rotation(), child.local_scale());
    return out;
  }
  const Rect& p = parent.rect;
  const Vector2 amin = rt->anchor_min(), amax = rt->anchor_max(), pivot = rt->pivot();
  const Vector2 lo{p.x + p.width * amin.x, p.y + p.height * amin.y};
  const Vector2 hi{p.x + p.width * amax.x, p.y + p.height * amax.y};
  const Vector2 span = hi - lo;
  // Parent x -100, width 200, anchors 0 to 1, size delta -20, pivot 0.5: span 200, size 180, pivot
  // at 0, and the rect starts at -90.
  const Vector2 size = span + rt->size_delta();
  const Vector2 at = lo + Vector2::Scale(span, pivot) + rt->anchored_position();
  out.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
  out.to_screen =
      parent.to_screen * Matrix4x4::TRS({at.x + lp.x, at.y + lp.y, lp.z}, child.local_rotation(), child.local_scale());
  return out;
}

UiLayout ComputeUiLayout(const Transform& t) {
  const GameObject* go = t.game_object();
  if (const Canvas* canvas = go->GetComponent<Canvas>(); canvas && canvas->is_root_canvas())
    return canvas->RootLayout();
  // Without a parent, in_canvas stays false and is inherited by everything below, so Contains
  // refuses those elements.
  UiLayout parent;
  if (const Transform* p = t.parent()) parent = ComputeUiLayout(*p);
  return ChildUiLayout(parent, t);
}

}  // namespace engine
