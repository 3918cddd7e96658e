#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"

namespace game {

void RegisterAnalyticsTypes(engine::TypeRegistry& /*registry*/) {}

}  // namespace game
