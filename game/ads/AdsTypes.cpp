#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterAdsTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
