#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/combat/AnimCallbackEvent.h"
#include "game/combat/Billboard.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/CameraShaker.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/SmallEnemyController.h"

namespace game {

// The giants (tall enemies, body parts, rocks) and the arena (player, small enemies, props)
// register their own types.
void RegisterGiantTypes(engine::TypeRegistry& r);
void RegisterArenaTypes(engine::TypeRegistry& r);

void RegisterCombatTypes(engine::TypeRegistry& r) {
  r.Register<CameraShaker>("CameraShaker");
  r.Register<AudioSourceManager>("AudioSourceManager");
  r.Register<AnimCallbackEvent>("AnimCallbackEvent");
  r.Register<Billboard>("Billboard");
  r.Register<PlayerController>("PlayerController");
  r.Register<EnemyController>("EnemyController");
  r.Register<SmallEnemyController>("SmallEnemyController");
  RegisterGiantTypes(r);
  RegisterArenaTypes(r);
}

}  // namespace game
