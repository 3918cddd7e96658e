/*
 * Chooses the backend for an ad manager: a factory stored for this run wins, otherwise WrapperMode
 * decides between the dummy SDK (Dmy) and AppLovinMaxManager (all other modes).
 */
#include "game/ads/AdApiFactory.h"

#include "engine/core/RunStore.h"

#include "game/ads/WrapperMode.h"
#include "game/ads/dummy/DmyAdsSDK.h"
#include "game/ads/max/AppLovinMaxManager.h"

namespace kestrel {

namespace {
struct FactoryStatic {
  AdApiFactory::Factory override_factory;
};
}  // namespace

std::unique_ptr<IAdApi> AdApiFactory::Create() {
  auto* s = engine::FindRunStatic<FactoryStatic>();
  // The override's result is returned as it is; a null from it does not fall back to the default.
  if (s && s->override_factory) return s->override_factory();
  return CreateDefault();
}

std::unique_ptr<IAdApi> AdApiFactory::CreateDefault() {
  switch (WrapperMode::GetMode()) {
    case WrapperMode::WrapperAdMode::Dmy: return std::make_unique<DmyAdsSDK>();
    default:
      // This build serves every network mode through the MAX SDK.
      return std::make_unique<AppLovinMaxManager>();
  }
}

void AdApiFactory::SetOverride(Factory factory) {
  engine::RunStatic<FactoryStatic>().override_factory = std::move(factory);
}

}  // namespace kestrel
