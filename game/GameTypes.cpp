#include "game/GameTypes.h"

#include "game/ads/AdEventExecutor.h"
#include "game/analytics/TenjinHelper.h"
#include "sdk/SdkTypes.h"

namespace game {

void RegisterTypes(engine::TypeRegistry& registry) {
  sdk::RegisterTypes(registry);
  RegisterAdsTypes(registry);
  RegisterAnalyticsTypes(registry);
  RegisterPresentTypes(registry);
  RegisterDataTypes(registry);
  RegisterShellTypes(registry);
  RegisterStageTypes(registry);
  RegisterCombatTypes(registry);
  RegisterSamplesTypes(registry);
}

}  // namespace game

namespace game {

void RunStartupHooks() {
  kestrel::AdEventExecutor::AutoCreateInstance();
  TenjinHelpers::TenjinHelper::CreateInstance();
}

}  // namespace game
