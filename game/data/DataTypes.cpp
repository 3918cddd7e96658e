/*
 * Registers the data components with the engine's type registry under string names. The resource
 * caches form a chain in which each derived kind gives its parent as the second type argument, and
 * each parent is registered before its child.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/data/MapBuilder.h"
#include "game/data/MapControll.h"
#include "game/data/MapData.h"
#include "game/data/MapObjectSetting.h"
#include "game/data/ResourceCache.h"
#include "game/data/ResourceCacheSimpleCSV.h"
#include "game/data/ResourceCacheText.h"

namespace game {

void RegisterDataTypes(engine::TypeRegistry& registry) {
  registry.Register<ResourceCache>("ResourceCache");
  registry.Register<ResourceCacheText, ResourceCache>("ResourceCacheText");
  registry.Register<ResourceCacheSimpleCSV, ResourceCacheText>("ResourceCacheSimpleCSV");
  registry.Register<MapData>("MapData");
  registry.Register<MapObjectSetting>("MapObjectSetting");
  registry.Register<MapControll>("MapControll");
  registry.Register<MapBuilder>("MapBuilder");
}

}  // namespace game
