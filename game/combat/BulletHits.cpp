#include "game/combat/BulletHits.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/PartsController.h"
#include "game/combat/SmallEnemyPartsController.h"

namespace game {

BulletHits& BulletHits::Of(engine::Engine& engine) { return engine.GetOrAddModule<BulletHits>(); }

void BulletHits::Report(const engine::GameObject& struck) {
  if (struck.GetComponent<PartsController>() || struck.GetComponent<SmallEnemyPartsController>()) ++enemy_hits_;
}

}  // namespace game
