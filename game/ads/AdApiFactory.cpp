#include "game/ads/AdApiFactory.h"

#include "game/ads/EngineStatic.h"
#include "game/ads/WrapperMode.h"
#include "game/ads/dummy/DmyAdsSDK.h"

namespace kestrel {

namespace {
struct FactoryStatic {
  AdApiFactory::Factory override_factory;
};
}  // namespace

std::unique_ptr<IAdApi> AdApiFactory::Create() {
  auto* s = detail::FindEngineStatic<FactoryStatic>();
  if (s && s->override_factory) return s->override_factory();
  return CreateDefault();
}

std::unique_ptr<IAdApi> AdApiFactory::CreateDefault() {
  switch (WrapperMode::GetMode()) {
    case WrapperMode::WrapperAdMode::Dmy:
      return std::make_unique<DmyAdsSDK>();
    default:
      // The production backend of the build's mode is not in this build yet; the dummy backend
      // stands in for it so the whole ad flow runs.
      return std::make_unique<DmyAdsSDK>();
  }
}

void AdApiFactory::SetOverride(Factory factory) { detail::EngineStatic<FactoryStatic>().override_factory = std::move(factory); }

}  // namespace kestrel
