#include "game/combat/BuildingPartsAction.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
constexpr float kKnockShare = 0.05f;
}  // namespace

void BuildingPartsAction::Awake() { rigid_ = GetComponent<engine::Rigidbody>(); }

void BuildingPartsAction::OnCollisionEnter(const engine::Collision& c) {
  if (!rigid_ || !rigid_->isKinematic()) return;
  rigid_->set_isKinematic(false);
  // The contact was resolved while the piece was still held, so it gave no push; pass on a share
  // of the toucher's motion, or a bullet that struck the piece would leave it hanging forever.
  rigid_->set_velocity(c.relativeVelocity * kKnockShare);
}

void BuildingPartsAction::FixedUpdate() {
  if (!rigid_ || rigid_->isKinematic()) return;
  if (rigid_->velocity().magnitude() > 0.05f) {
    rigid_->set_useGravity(true);
    set_enabled(false);
  }
}

}  // namespace game
