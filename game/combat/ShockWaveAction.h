#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// A barrel's shock wave: hurts what it touches like a bullet. A giant's part counts a hit (or a
/// head shot) and is pushed; a small enemy is pushed (its own contact handling kills it).
class ShockWaveAction : public engine::Behaviour {
 public:
  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void Touched(engine::GameObject* other);
};

}  // namespace game
