/*
 * Sizes a panel to one margin around the safe area. On a new screen size, Update passes the pixel
 * margin through a screen fraction into canvas units and writes it as the size delta.
 */
#include "game/present/SafeSpace.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/present/RectTransformUtil.h"

namespace game::Lib {

using engine::Vector2;

void SafeSpace::Describe(engine::TypeBuilder<SafeSpace>& b) { b.Field("safeAreaType", &SafeSpace::safeAreaType); }

// The safe area's origin is at the bottom, so the top margin is what remains above it: height 2400
// with y 60 and safe height 2240 leaves 100.
Vector2 SafeSpace::GetSize(SafeAreaType safeAreaType) {
  const engine::Rect s = engine::Screen::safe_area();
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  switch (safeAreaType) {
    case SafeAreaType::Top: return {s.width, h - (s.height + s.y)};
    case SafeAreaType::Bottom: return {s.width, s.y};
    case SafeAreaType::Left: return {s.x, s.height};
    case SafeAreaType::Right: return {w - (s.width + s.x), s.height};
  }
  return {0, 0};
}

Vector2 SafeSpace::GetSizeScale(SafeAreaType safeAreaType) {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0 || h <= 0) return {0, 0};
  const Vector2 size = GetSize(safeAreaType);
  return {size.x / w, size.y / h};
}

// Continuing with a 100 pixel margin on 2400, a reference height of 1920 gives 80 units.
Vector2 SafeSpace::GetSizeScaledByCanvasScale(const engine::CanvasScaler* canvasScaler, SafeAreaType safeAreaType) {
  const Vector2 scale = GetSizeScale(safeAreaType);
  const Vector2 base =
      canvasScaler ? canvasScaler->reference_resolution()
                   : Vector2{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  return Vector2::Scale(scale, base);
}

void SafeSpace::Update() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w == pre_w && h == pre_h) return;
  // Recorded before the look-ups, so a missing rect or scaler is tried, and a missing canvas
  // logged, once per size change and not every frame.
  pre_w = w;
  pre_h = h;
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  if (const engine::CanvasScaler* scaler = RectTransformUtil::GetRootCanvasScaler(rect))
    rect->set_size_delta(GetSizeScaledByCanvasScale(scaler, safeAreaType));
}

}  // namespace game::Lib
