#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class EnemyController;

/// On a giant's animated shadow: forwards the throwing clip's events to the enemy that started the
/// throw. With no enemy set (or a destroyed one) the events do nothing.
class ShadowAnimationEventFunction : public engine::Behaviour {
 public:
  void SetEnemyController(EnemyController* script_);
  void PickUpRock();
  void ThrowRock();

  static void Describe(engine::TypeBuilder<ShadowAnimationEventFunction>& b);

 private:
  engine::Ref<EnemyController> enemy_controller_;
};

}  // namespace game
