#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// An explosive barrel: a bullet sets it off at once, another barrel's shock wave 0.3 s later.
/// Expects a box collider on its object and children "Model", "ShockWave" and "BigExplosion".
class BarrelAction : public engine::Behaviour {
 public:
  /// Hides the barrel and releases its shock wave and explosion; a barrel explodes once.
  void Explode();

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(engine::Collider* other) override;

  bool exploded() const { return exploded_; }

 private:
  void Touched(const engine::GameObject* other);
  engine::Routine ExplodeLater();

  bool exploded_ = false;
  bool chain_pending_ = false;
};

}  // namespace game
