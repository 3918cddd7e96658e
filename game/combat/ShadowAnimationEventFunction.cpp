/*
 * Relays two animation events to an enemy held by reference. Describe registers the handlers under
 * the message names that the events use, so a renamed message here must be renamed in the clip as
 * well.
 */
#include "game/combat/ShadowAnimationEventFunction.h"

#include "engine/assets/TypeRegistry.h"
#include "game/combat/EnemyController.h"

namespace game {

void ShadowAnimationEventFunction::Describe(engine::TypeBuilder<ShadowAnimationEventFunction>& b) {
  b.Message("PickUpRock", &ShadowAnimationEventFunction::PickUpRock)
      .Message("ThrowRock", &ShadowAnimationEventFunction::ThrowRock);
}

void ShadowAnimationEventFunction::SetEnemyController(EnemyController* script_) { enemy_controller_ = script_; }

void ShadowAnimationEventFunction::PickUpRock() {
  if (EnemyController* e = enemy_controller_.get()) e->PickUpRock();
}

void ShadowAnimationEventFunction::ThrowRock() {
  if (EnemyController* e = enemy_controller_.get()) e->ThrowRock();
}

}  // namespace game
