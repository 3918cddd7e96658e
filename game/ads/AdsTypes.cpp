/*
 * Makes the ad wrapper's component types known to a registry under fixed names, and sets up the
 * engine modules the wrapper relies on. The dummy ad views are registered together with DmyAdBase,
 * which is also registered by itself. The modules are created only when the registry is the
 * current engine's own; with no current engine, or with a separate registry, just the types are
 * registered.
 */
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/RunStore.h"
#include "game/GameTypes.h"
#include "game/ads/ATT.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/AdTask.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/ads/dummy/DmyAdController.h"
#include "game/ads/dummy/DmyAdSafeArea.h"
#include "game/ads/dummy/DmyAdViews.h"
#include "sdk/ump/ConsentService.h"

namespace game {

void RegisterAdsTypes(engine::TypeRegistry& registry) {
  registry.Register<kestrel::AppAdManagerV2>("AppAdManagerV2");
  registry.Register<kestrel::AdEventExecutor>("AdEventExecutor");
  registry.Register<ATTCoroutineRunner>("ATTCoroutineRunner");
  registry.Register<kestrel::DmyAdController>("DmyAdController");
  registry.Register<kestrel::DmyAdBase>("DmyAdBase");
  registry.Register<kestrel::DmyAdBanner, kestrel::DmyAdBase>("DmyAdBanner");
  registry.Register<kestrel::DmyAdRectangle, kestrel::DmyAdBase>("DmyAdRectangle");
  registry.Register<kestrel::DmyAdInterstitial, kestrel::DmyAdBase>("DmyAdInterstitial");
  registry.Register<kestrel::DmyAdReward, kestrel::DmyAdBase>("DmyAdReward");
  registry.Register<kestrel::DmyAdAppOpen, kestrel::DmyAdBase>("DmyAdAppOpen");
  registry.Register<kestrel::DmyAdSafeArea>("DmyAdSafeArea");

  // The wrapper's engine modules exist before any frame runs. Registration creates no scene
  // object: the ad event executor is made by game::RunStartupHooks.
  if (engine::Engine* e = engine::Engine::Current(); e && &e->types() == &registry) {
    e->GetOrAddModule<engine::RunStore>();
    // AdTaskPump::Add would create the pump on first use anyway; creating it here has it in place
    // before the first task.
    e->GetOrAddModule<kestrel::detail::AdTaskPump>();
    e->GetOrAddModule<sdk::ump::ConsentService>();
  }
}

}  // namespace game
