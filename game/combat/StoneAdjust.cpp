/*
 * Randomises an object once in Awake, multiplying its existing scale by one factor and replacing
 * only its yaw, so tilt stays.
 */
#include "game/combat/StoneAdjust.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace game {

void StoneAdjust::Awake() {
  transform()->set_local_scale(transform()->local_scale() * engine::Random::Range(0.8f, 1.5f));
  engine::Vector3 e = transform()->local_euler_angles();
  e.y = engine::Random::Range(0.0f, 360.0f);
  transform()->set_local_euler_angles(e);
}

}  // namespace game
