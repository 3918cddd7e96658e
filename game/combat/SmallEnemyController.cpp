#include "game/combat/SmallEnemyController.h"

#include "engine/assets/TypeRegistry.h"
#include "game/stage/StageController.h"

namespace game {

void SmallEnemyController::SetStageController(StageController* s) { stage_controller_ = s; }

void SmallEnemyController::Describe(engine::TypeBuilder<SmallEnemyController>& /*b*/) {}

}  // namespace game
