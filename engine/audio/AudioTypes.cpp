#include "engine/EngineTypes.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& /*registry*/) {}

}  // namespace engine
