#pragma once

namespace engine {

class TypeRegistry;

/// Registers every engine component type with the registry (called by each new Engine).
void RegisterEngineTypes(TypeRegistry& registry);

// One registration function per subsystem, each defined in its own folder (whose target links
// nothing of this one; a signature that drifts from these is a link error).
void RegisterPhysicsTypes(TypeRegistry& registry);
void RegisterAnimTypes(TypeRegistry& registry);
void RegisterUiTypes(TypeRegistry& registry);
void RegisterAudioTypes(TypeRegistry& registry);
void RegisterRenderTypes(TypeRegistry& registry);

class Engine;

/// Registers the scene sections of the engine's subsystems with a new engine's scene manager.
void RegisterEngineSections(Engine& engine);
void RegisterRenderSections(Engine& engine);

}  // namespace engine
