/*
 * Converts the pixel safe area into 0..1 anchors when the screen size changes.
 */
#include "game/present/SimpleSafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace game {

engine::Rect SimpleSafeArea::GetSafeArea() { return engine::Screen::safe_area(); }

void SimpleSafeArea::Update() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w == pre_w && h == pre_h) return;
  // Stored before the checks below, so a missing rect or an empty screen is not retried until the
  // size changes again.
  pre_w = w;
  pre_h = h;
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect || w <= 0 || h <= 0) return;
  const engine::Rect safe = GetSafeArea();
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  rect->set_anchor_min({safe.x / fw, safe.y / fh});
  rect->set_anchor_max({(safe.x + safe.width) / fw, (safe.y + safe.height) / fh});
}

}  // namespace game
