#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

/// Registers every game component type (and the SDK stand-ins' types) with the registry.
void RegisterTypes(engine::TypeRegistry& registry);

/// Creates the persistent objects that exist from the start of every run, before the first scene
/// loads (the ad event executor, the attribution helper). Call once per engine, after RegisterTypes.
void RunStartupHooks();

// One registration function per game folder, each defined in that folder.
void RegisterShellTypes(engine::TypeRegistry& registry);
void RegisterStageTypes(engine::TypeRegistry& registry);
void RegisterCombatTypes(engine::TypeRegistry& registry);
void RegisterAdsTypes(engine::TypeRegistry& registry);
void RegisterAnalyticsTypes(engine::TypeRegistry& registry);
void RegisterPresentTypes(engine::TypeRegistry& registry);
void RegisterDataTypes(engine::TypeRegistry& registry);
void RegisterSamplesTypes(engine::TypeRegistry& registry);

}  // namespace game
