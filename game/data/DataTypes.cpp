#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterDataTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
