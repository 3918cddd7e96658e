#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

class StageController;

/// Drives one tall or middle-sized enemy (a giant). The stage controller wires it with
/// SetStageController, SetPlayer, SetRockArea and the five callbacks, then calls Init.
class EnemyController : public engine::Behaviour {
 public:
  void SetStageController(StageController* s);
  void SetPlayer(engine::Transform* p) { player_ = p; }
  void SetRockArea(engine::Transform* a) { rock_area_ = a; }
  virtual void Init() { init_ = true; }
  bool GetDead() const { return dead_; }

  // Callbacks bound to the stage controller; each starts as a handler that does nothing.
  std::function<void()> AddDamage = [] {};
  std::function<void()> CheckClear = [] {};
  std::function<void()> Failed = [] {};
  std::function<void()> StartHitStop = [] {};
  std::function<void()> TriggerOnHeadShot = [] {};

  static void Describe(engine::TypeBuilder<EnemyController>& b);

 protected:
  engine::Ref<StageController> stage_controller_;
  engine::Ref<engine::Transform> player_;
  engine::Ref<engine::Transform> rock_area_;
  bool init_ = false;
  bool dead_ = false;
};

}  // namespace game
