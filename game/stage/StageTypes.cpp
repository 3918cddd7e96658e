/*
 * Makes the stage session and the stage controller known to the type registry by name.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"

namespace game {

void RegisterStageTypes(engine::TypeRegistry& r) {
  r.Register<GameView>("GameView");
  r.Register<StageController>("StageController");
}

}  // namespace game
