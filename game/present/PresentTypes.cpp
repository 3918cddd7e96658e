#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterPresentTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
