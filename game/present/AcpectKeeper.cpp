/*
 * Recomputes the camera's viewport on each update, so a change of screen size needs no separate
 * signal.
 */
#include "game/present/AcpectKeeper.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace game {

void AcpectKeeper::OnEnable() {
  if (!camera_) camera_ = GetComponent<engine::Camera>();
}

void AcpectKeeper::Update() {
  if (!camera_) return;
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  // Target aspect over screen aspect: 9:16 on a square screen gives 0.5625, a centred picture from
  // x = 0.21875.
  const float r = (aspect_.x / aspect_.y) / (w / h);
  if (!std::isfinite(r) || r <= 0.0f) return;  // an empty aspect or screen
  if (r < 1.0f) {
    camera_->set_rect({0.5f - r / 2.0f, 0.0f, r, 1.0f});
  } else {
    camera_->set_rect({0.0f, 0.5f - 1.0f / (2.0f * r), 1.0f, 1.0f / r});
  }
}

}  // namespace game
