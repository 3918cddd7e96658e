#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "game/combat/Hittable.h"

namespace game {

/// One collision body of a small enemy: any contact with a bullet or a shock wave kills the enemy.
class SmallEnemyPartsController : public engine::Behaviour, public Hittable {
 public:
  /// The push of a bullet or a shock wave (the kill itself comes with the contact).
  void OnHit(const HitInfo& hit) override { AddForceThisParts(hit.direction, hit.shock_wave); }
  /// Pushes the body away along `dir_` (levelled, tilted up): 1000 for a bullet, 500 for a shock
  /// wave. Nothing once the enemy is dead.
  void AddForceThisParts(engine::Vector3 dir_, bool shock_wave_);

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(engine::Collider* other) override;

  std::function<bool()> GetDead = [] { return false; };
  std::function<void()> DeadSmallEnemy = [] {};

 private:
  void Touched(const engine::GameObject* other);
};

}  // namespace game
