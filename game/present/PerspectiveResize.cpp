/*
 * Derives the field of view from the current screen each frame and writes it to the camera only
 * when it changed.
 */
#include "game/present/PerspectiveResize.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace game {

namespace {
constexpr float kPi = 3.1415927f;
}

void PerspectiveResize::OnEnable() {
  if (!target_camera) target_camera = GetComponent<engine::Camera>();
}

float PerspectiveResize::CalcFov() {
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  aspect = w / h;
  if (aspect > 0.7f) return fov;
  // Scales the sine of the half angle: aspect 0.45 and fov 60 give 1.25 * 0.5 = 0.625, about 77
  // degrees. The clamp keeps asin defined.
  const float s = std::clamp(0.5625f / aspect * std::sin(fov / 2.0f * kPi / 180.0f), -1.0f, 1.0f);
  return 2.0f * std::asin(s) * 180.0f / kPi;
}

void PerspectiveResize::LateUpdate() {
  if (!target_camera) return;
  const float f = CalcFov();
  if (!std::isfinite(f)) return;
  if (f != target_camera->fieldOfView()) target_camera->set_fieldOfView(f);
}

}  // namespace game
