/*
 * Fans registration out to one function per subsystem: component types go into the given registry,
 * while scene sections come from rendering alone.
 */
#include "engine/EngineTypes.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterEngineTypes(TypeRegistry& registry) {
  RegisterCoreTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterAnimTypes(registry);
  RegisterUiTypes(registry);
  RegisterAudioTypes(registry);
  RegisterRenderTypes(registry);
}

void RegisterEngineSections(Engine& engine) { RegisterRenderSections(engine); }

}  // namespace engine
