#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/data/ResourceCache.h"
#include "game/data/ResourceCacheSimpleCSV.h"
#include "game/data/ResourceCacheText.h"

namespace game {

void RegisterDataTypes(engine::TypeRegistry& registry) {
  registry.Register<ResourceCache>("ResourceCache");
  registry.Register<ResourceCacheText, ResourceCache>("ResourceCacheText");
  registry.Register<ResourceCacheSimpleCSV, ResourceCacheText>("ResourceCacheSimpleCSV");
}

}  // namespace game
