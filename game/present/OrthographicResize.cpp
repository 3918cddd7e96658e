/*
 * Recomputes the camera's orthographic size from the screen every LateUpdate, so a changed
 * resolution needs no event.
 */
#include "game/present/OrthographicResize.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace game {

void OrthographicResize::OnEnable() {
  if (!target_camera) target_camera = GetComponent<engine::Camera>();
}

// With reference 1, a 1080x2400 screen has aspect 0.45 and gives 1.25; aspects above maxAspect all
// give the same size.
float OrthographicResize::CalcSize() {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  aspect = std::min(w / h, maxAspect);
  const float reference = size ? size->local_scale().z : 1.0f;
  return reference * 0.5625f / aspect;
}

void OrthographicResize::LateUpdate() {
  if (!target_camera) return;
  const float s = CalcSize();
  if (!std::isfinite(s)) return;  // a screen without width
  if (std::fabs(s - target_camera->orthographic_size()) > 0.0001f) target_camera->set_orthographic_size(s);
}

}  // namespace game
