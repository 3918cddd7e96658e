#include "game/combat/BulletHits.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/PartsController.h"
#include "game/combat/SmallEnemyPartsController.h"

namespace game {

BulletHits& BulletHits::Of(engine::Engine& engine) { return engine.GetOrAddModule<BulletHits>(); }

void BulletHits::Report(const engine::GameObject& struck) {
  // Reported before the hit is handed on, so an enemy this bullet kills still counts as alive.
  if (auto* part = struck.GetComponent<PartsController>(); part && !part->GetDead()) ++enemy_hits_;
  if (auto* body = struck.GetComponent<SmallEnemyPartsController>(); body && !body->GetDead()) ++enemy_hits_;
}

}  // namespace game
