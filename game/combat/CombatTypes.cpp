#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterCombatTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
