#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterShellTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
