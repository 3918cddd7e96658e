/*
 * Turns solid contacts and trigger overlaps alike into one hit, and ignores a contact that brings
 * no object.
 */
#include "game/combat/ShockWaveAction.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/combat/Hittable.h"

namespace game {

void ShockWaveAction::Touched(engine::GameObject* other) {
  if (!other) return;
  // The final true marks a shock wave, for which a small enemy's part uses a push of 500 instead
  // of 1000.
  DispatchHit(*other, HitInfo{HitDirection(transform()->position(), other->transform()->position()), true});
}

void ShockWaveAction::OnCollisionEnter(const engine::Collision& c) { Touched(c.game_object.get()); }
void ShockWaveAction::OnTriggerEnter(engine::Collider* other) { Touched(other ? other->game_object() : nullptr); }

}  // namespace game
