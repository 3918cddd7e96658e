#include "game/combat/ShockWaveAction.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/PartsController.h"
#include "game/combat/SmallEnemyPartsController.h"

namespace game {

void ShockWaveAction::Touched(engine::GameObject* other) {
  if (!other) return;
  engine::Vector3 d = other->transform()->position() - transform()->position();
  const float m = d.magnitude();
  d = m < 0.00001f ? engine::Vector3::zero() : d / m;
  if (auto* part = other->GetComponent<PartsController>()) {
    part->HitBullet();
    part->ActivateRagdoll();
    part->AddForceThisParts(d);
  }
  if (auto* small = other->GetComponent<SmallEnemyPartsController>()) small->AddForceThisParts(d, true);
}

void ShockWaveAction::OnCollisionEnter(const engine::Collision& c) { Touched(c.gameObject.get()); }
void ShockWaveAction::OnTriggerEnter(engine::Collider* other) { Touched(other ? other->gameObject() : nullptr); }

}  // namespace game
