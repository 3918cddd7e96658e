#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/present/DynamicLine.h"

namespace game {

void RegisterPresentTypes(engine::TypeRegistry& registry) {
  registry.Register<DynamicLine>("DynamicLine");
}

}  // namespace game
