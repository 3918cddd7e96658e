#include "game/combat/BuildingPartsAction.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
constexpr float KNOCK_SHARE = 0.05f;
}  // namespace

void BuildingPartsAction::Awake() { rigid_ = GetComponent<engine::Rigidbody>(); }

void BuildingPartsAction::OnCollisionEnter(const engine::Collision& c) {
  if (!rigid_ || !rigid_->is_kinematic()) return;
  rigid_->set_is_kinematic(false);
  // The contact was resolved while the piece was still held, so it gave no push; pass on a share
  // of the toucher's motion, or a bullet that struck the piece would leave it hanging forever.
  rigid_->set_velocity(c.relative_velocity * KNOCK_SHARE);
}

void BuildingPartsAction::FixedUpdate() {
  if (!rigid_ || rigid_->is_kinematic()) return;
  if (rigid_->velocity().magnitude() > 0.05f) {
    rigid_->set_use_gravity(true);
    set_enabled(false);
  }
}

}  // namespace game
