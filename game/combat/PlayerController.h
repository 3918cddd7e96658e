#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

class GameView;
class StageController;

/// The player at the stage's firing point: press to zoom, drag to aim, release to fire.
/// The stage controller calls SetGameView, SetStageController, SetCamera, SetActiveStage, Init.
class PlayerController : public engine::Behaviour {
 public:
  void SetGameView(GameView* v);
  void SetStageController(StageController* s);
  virtual void SetCamera(engine::Transform* camera) { camera_ = camera; }
  virtual void SetActiveStage(engine::Transform* stage) { active_stage_ = stage; }
  virtual void Init() { init_ = true; }

  static void Describe(engine::TypeBuilder<PlayerController>& b);

 protected:
  engine::Ref<GameView> game_view_;
  engine::Ref<StageController> stage_controller_;
  engine::Ref<engine::Transform> camera_;
  engine::Ref<engine::Transform> active_stage_;
  bool init_ = false;
};

}  // namespace game
