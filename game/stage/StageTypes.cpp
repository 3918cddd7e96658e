#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterStageTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
