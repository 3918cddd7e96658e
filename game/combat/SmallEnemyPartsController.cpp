/*
 * Keeps push and kill apart: OnHit only pushes the body, while a contact tagged "Bullet" or
 * "ShockWave" calls DeadSmallEnemy. Until the enemy's Init replaces the two callbacks, the part
 * counts as alive and a contact kills nothing.
 */
#include "game/combat/SmallEnemyPartsController.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void SmallEnemyPartsController::AddForceThisParts(engine::Vector3 dir_, bool shock_wave_) {
  if (GetDead()) return;
  engine::Vector3 d(dir_.x, 0.0f, dir_.z);
  // A direction of (3, 5, 4) levels to (0.6, 0, 0.8); adding 2 upwards tilts it about 63 degrees,
  // whatever height the hit came from.
  d = d.normalized() + engine::Vector3(0.0f, 2.0f, 0.0f);
  d = d.normalized() * (shock_wave_ ? 500.0f : 1000.0f);
  if (auto* rb = GetComponent<engine::Rigidbody>()) {
    // The body follows the animation until it is pushed; a push hands it to the physics.
    rb->set_is_kinematic(false);
    rb->AddForce(d, engine::ForceMode::Impulse);
  }
}

void SmallEnemyPartsController::Touched(const engine::GameObject* other) {
  if (other && (other->CompareTag("Bullet") || other->CompareTag("ShockWave"))) DeadSmallEnemy();
}

void SmallEnemyPartsController::OnCollisionEnter(const engine::Collision& c) { Touched(c.game_object.get()); }
void SmallEnemyPartsController::OnTriggerEnter(engine::Collider* other) {
  Touched(other ? other->game_object() : nullptr);
}

}  // namespace game
