#include "engine/EngineTypes.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine
