#include "game/GameTypes.h"

#include "game/ads/AdEventExecutor.h"
#include "game/analytics/TenjinHelper.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "game/shell/App.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "sdk/SdkTypes.h"
#include "engine/platform/Application.h"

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

namespace {

/// A scene that carries the game (its router or its stage session) but no Startup would sit
/// there with nothing running: it ends the run, naming what is missing.
void CheckGameScene(const std::string& path) {
  engine::Engine& e = engine::Engine::Require();
  bool has_startup = false, has_game = false;
  for (engine::GameObject* root : e.roots()) {
    if (root->destroy_pending()) continue;
    has_startup = has_startup || root->GetComponentInChildren<Startup>(true);
    has_game = has_game || root->GetComponentInChildren<App>(true) || root->GetComponentInChildren<GameView>(true);
  }
  if (!has_game || has_startup) return;
  engine::Log::Error(
      path + ": object \"Startup\": component \"Startup\": missing; the scene carries the game but nothing starts it");
  engine::Application::Quit(1);
}

}  // namespace

void RunStartupHooks() {
  kestrel::AdEventExecutor::AutoCreateInstance();
  TenjinHelpers::TenjinHelper::CreateInstance();
  engine::Engine::Require().scenes().after_load = CheckGameScene;
}

}  // namespace game
