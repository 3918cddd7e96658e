/*
 * Registers the stage behaviours with the type registry, tying each string name given here to the
 * C++ type it stands for.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "game/stage/StageHints.h"
#include "game/stage/StageIntro.h"

namespace game {

void RegisterStageTypes(engine::TypeRegistry& r) {
  r.Register<GameView>("GameView");
  r.Register<StageController>("StageController");
  r.Register<StageHints>("StageHints");
  r.Register<StageIntro>("StageIntro");
}

}  // namespace game
