#include "engine/EngineTypes.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine
