#include "engine/EngineTypes.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine
