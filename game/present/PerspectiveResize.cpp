/*
 * Recomputes the field of view every LateUpdate and writes it only when it differs.
 */
#include "game/present/PerspectiveResize.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace game {

namespace {
constexpr float PI = 3.1415927f;
}

void PerspectiveResize::OnEnable() {
  if (!target_camera) target_camera = GetComponent<engine::Camera>();
}

float PerspectiveResize::CalcFov() {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  aspect = w / h;
  if (aspect > 0.7f) return fov;
  // With fov 60 on a 1080x2400 screen, 1.25 * sin(30) = 0.625, giving about 77.4 degrees. The
  // clamp keeps the arcsine defined below aspect 0.28125.
  const float s = std::clamp(0.5625f / aspect * std::sin(fov / 2.0f * PI / 180.0f), -1.0f, 1.0f);
  return 2.0f * std::asin(s) * 180.0f / PI;
}

void PerspectiveResize::LateUpdate() {
  if (!target_camera) return;
  const float f = CalcFov();
  if (!std::isfinite(f)) return;
  if (f != target_camera->field_of_view()) target_camera->set_field_of_view(f);
}

}  // namespace game
