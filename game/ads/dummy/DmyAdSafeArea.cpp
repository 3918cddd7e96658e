/*
 * Fits a UI rectangle's anchors to the safe area as fractions of the screen, redoing the work only
 * when the recorded size differs.
 */
#include "game/ads/dummy/DmyAdSafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace kestrel {

engine::Rect DmyAdSafeArea::GetSafeArea() { return engine::Screen::safe_area(); }

void DmyAdSafeArea::Update() {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  if (w == pre_w && h == pre_h) return;
  pre_w = w;
  pre_h = h;
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt || w <= 0 || h <= 0) return;
  const engine::Rect safe = GetSafeArea();
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Pixels become fractions from 0 to 1: on a 1000 x 2000 screen a safe area from y 100 with
  // height 1800 gives vertical anchors 0.05 and 0.95.
  rt->set_anchor_min({safe.x / fw, safe.y / fh});
  rt->set_anchor_max({(safe.x + safe.width) / fw, (safe.y + safe.height) / fh});
}

}  // namespace kestrel
