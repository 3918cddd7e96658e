#include "game/combat/EnemyController.h"

#include "engine/assets/TypeRegistry.h"
#include "game/stage/StageController.h"

namespace game {

void EnemyController::SetStageController(StageController* s) { stage_controller_ = s; }

void EnemyController::Describe(engine::TypeBuilder<EnemyController>& /*b*/) {}

}  // namespace game
