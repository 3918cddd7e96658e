#include "game/shell/Startup.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/analytics/FirebaseHelper.h"
#include "game/analytics/TenjinHelper.h"
#include "game/shell/App.h"
#include "game/shell/GlobalObject.h"
#include "sdk/facebook/FB.h"
#include "sdk/gameanalytics/GameAnalytics.h"

namespace game {

void Startup::Describe(engine::TypeBuilder<Startup>& b) { b.Field("app_", &Startup::app_); }

void Startup::Awake() {
  engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
  engine::Application::set_targetFrameRate(60);
  using sdk::facebook::FB;
  if (FB::IsInitialized()) {
    FB::ActivateApp();
    return;
  }
  engine::Ref<Startup> self = this;
  FB::Init(
      [self] {
        if (self) self->InitCallback();
      },
      [self](bool shown) {
        if (self) self->OnHideUnity(shown);
      });
}

void Startup::InitCallback() {
  using sdk::facebook::FB;
  if (FB::IsInitialized())
    FB::ActivateApp();
  else
    engine::Log::Info("Failed to Initialize the Facebook SDK");
}

void Startup::OnHideUnity(bool isGameShown) { engine::Time::set_timeScale(isGameShown ? 1.0f : 0.0f); }

void Startup::OnEnable() {
  if (first_enable_done_) return;
  first_enable_done_ = true;
  current_state_ = INIT;
}

void Startup::Update() {
  switch (current_state_) {
    case INIT:
      current_state_ = LOAD_DATA;
      break;
    case LOAD_DATA:
      GlobalObject::GetInstance("SystemCore");
      current_state_ = START_SW;
      break;
    case START_SW: {
      kestrel::AppAdManagerV2* manager = AdManagerAccess::GetOrCreate();
      if (manager) {
        manager->Init("release", [](bool ok) {
          if (ok) return;
          engine::Log::Error("Failed to setting AdManager");
          engine::Application::Quit(1);
        });
      }
      current_state_ = START_SW_WAIT;
      break;
    }
    case START_SW_WAIT: {
      kestrel::AppAdManagerV2* manager = AdManagerAccess::Instance();
      if (!manager) break;
      if (manager->State() == kestrel::AppAdManagerV2::eState::SDKInitError) {
        // The state stays: the line and the quit request repeat each frame until the loop ends.
        engine::Log::Error("Failed to initialize AdManager");
        engine::Application::Quit(1);
        break;
      }
      if (manager->IsNeedUserInteractionState()) break;
      if (TenjinHelpers::TenjinHelper* tenjin = TenjinHelpers::TenjinHelper::Instance()) tenjin->StartTenjin();
      FirebaseHelper::InitCore();
      manager->OnRewardEvent.Add([](kestrel::ILRDDataPtr data) { FirebaseHelper::OnILRDReceived(std::move(data)); });
      sdk::gameanalytics::GameAnalytics::Initialize();
      current_state_ = START_GAME;
      break;
    }
    case START_GAME:
      if (app_) app_->Init();
      current_state_ = READY;
      AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Bottom);
      break;
    default:
      break;
  }
}

}  // namespace game
