/*
 * Adds the giants' supporting components to a type registry, each under a key spelled like its
 * class. The keys are plain strings, so renaming a class does not change its key, and lookups by
 * the old name keep working.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/combat/GrandeEnemyController.h"
#include "game/combat/PartsController.h"
#include "game/combat/RockController.h"
#include "game/combat/ShadowAnimationEventFunction.h"
#include "game/combat/ShadowPartsController.h"
#include "game/combat/ThrowerLook.h"

namespace game {

// EnemyController itself is registered with the other combat types.
void RegisterGiantTypes(engine::TypeRegistry& r) {
  r.Register<PartsController>("PartsController");
  r.Register<ShadowPartsController>("ShadowPartsController");
  r.Register<ShadowAnimationEventFunction>("ShadowAnimationEventFunction");
  r.Register<GrandeEnemyController>("GrandeEnemyController");
  r.Register<RockController>("RockController");
  r.Register<ThrowerLook>("ThrowerLook");
}

}  // namespace game
