/*
 * Registers the two analytics components with the type registry, each under the text name passed
 * beside its type.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/analytics/FirebaseFps.h"
#include "game/analytics/TenjinHelper.h"

namespace game {

void RegisterAnalyticsTypes(engine::TypeRegistry& registry) {
  registry.Register<FirebaseFps>("FirebaseFps");
  registry.Register<TenjinHelpers::TenjinHelper>("TenjinHelper");
}

}  // namespace game
