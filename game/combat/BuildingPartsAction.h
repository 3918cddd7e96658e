#pragma once
#include "engine/core/Behaviour.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// A building piece that hangs in place (kinematic) until something touches it, and falls once it
/// has been set moving faster than 0.05 units per second.
class BuildingPartsAction : public engine::Behaviour {
 public:
  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& c) override;

 private:
  engine::Ref<engine::Rigidbody> rigid_;
};

}  // namespace game
