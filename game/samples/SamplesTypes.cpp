#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterSamplesTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
