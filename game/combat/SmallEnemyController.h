#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

class StageController;

/// Drives one small enemy (a walker or an archer). Wired by the stage controller with
/// SetStageController, SetPlayer and four callbacks, then Init.
class SmallEnemyController : public engine::Behaviour {
 public:
  void SetStageController(StageController* s);
  void SetPlayer(engine::Transform* p) { player_ = p; }
  virtual void Init() { init_ = true; }
  bool GetDead() const { return dead_; }

  std::function<void()> AddDamage = [] {};
  std::function<void()> CheckClear = [] {};
  std::function<void()> Failed = [] {};
  std::function<void()> StartHitStop = [] {};

  static void Describe(engine::TypeBuilder<SmallEnemyController>& b);

 protected:
  engine::Ref<StageController> stage_controller_;
  engine::Ref<engine::Transform> player_;
  bool init_ = false;
  bool dead_ = false;
};

}  // namespace game
