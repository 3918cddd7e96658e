#include "game/combat/PlayerController.h"

#include "engine/assets/TypeRegistry.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"

namespace game {

void PlayerController::SetGameView(GameView* v) { game_view_ = v; }
void PlayerController::SetStageController(StageController* s) { stage_controller_ = s; }

void PlayerController::Describe(engine::TypeBuilder<PlayerController>& /*b*/) {}

}  // namespace game
