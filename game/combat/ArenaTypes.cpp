#include "engine/assets/TypeRegistry.h"

namespace game {

void RegisterArenaTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
