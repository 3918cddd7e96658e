#include "engine/assets/TypeRegistry.h"

namespace game {

void RegisterGiantTypes(engine::TypeRegistry& /*r*/) {}

}  // namespace game
