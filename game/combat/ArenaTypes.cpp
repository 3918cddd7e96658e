/*
 * Binds twelve combat component classes to string names in the registry passed in by the caller,
 * which must run this before looking any of them up there by name.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/combat/ArrowController.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/BuildingPartsAction.h"
#include "game/combat/EffectBurst.h"
#include "game/combat/GunHold.h"
#include "game/combat/GunfireController.h"
#include "game/combat/MotionTrail.h"
#include "game/combat/ProjectileController.h"
#include "game/combat/ShockWaveAction.h"
#include "game/combat/SmallEnemyPartsController.h"
#include "game/combat/StoneAdjust.h"
#include "game/combat/ThreatMarker.h"

namespace game {

// PlayerController and SmallEnemyController are registered with the combat's shared types.
void RegisterArenaTypes(engine::TypeRegistry& r) {
  // The name is a separate string that the compiler doesn't check against the type, so renaming a
  // class leaves its registered name as it was until the string is edited too.
  r.Register<GunfireController>("GunfireController");
  r.Register<GunHold>("GunHold");
  r.Register<ProjectileController>("ProjectileController");
  r.Register<SmallEnemyPartsController>("SmallEnemyPartsController");
  r.Register<ArrowController>("ArrowController");
  r.Register<BarrelAction>("BarrelAction");
  r.Register<ShockWaveAction>("ShockWaveAction");
  r.Register<BuildingPartsAction>("BuildingPartsAction");
  r.Register<StoneAdjust>("StoneAdjust");
  r.Register<EffectBurst>("EffectBurst");
  r.Register<MotionTrail>("MotionTrail");
  r.Register<ThreatMarker>("ThreatMarker");
}

}  // namespace game
