#include "engine/EngineTypes.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine
