#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/present/DynamicLine.h"
#include "game/present/SoundBGMBase.h"
#include "game/present/SoundSEBase.h"

namespace game {

void RegisterPresentTypes(engine::TypeRegistry& registry) {
  registry.Register<DynamicLine>("DynamicLine");
  registry.Register<SoundBGMBase>("SoundBGMBase");
  registry.Register<SoundSEBase>("SoundSEBase");
}

}  // namespace game
