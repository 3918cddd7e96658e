/*
 * Wraps a stage method in a callback that looks the stage up again on each call.
 */
#include "game/combat/StageEnemy.h"

namespace game {

std::function<void()> StageCall(const engine::InterfaceRef<StageContract>& stage, void (StageContract::*report)()) {
  return [stage, report] {
    if (StageContract* s = stage.get()) (s->*report)();
  };
}

}  // namespace game
