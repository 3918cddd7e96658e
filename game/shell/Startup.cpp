#include "game/shell/Startup.h"

#include "engine/assets/SceneManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/analytics/FirebaseHelper.h"
#include "game/analytics/TenjinHelper.h"
#include "game/shell/App.h"
#include "game/shell/GlobalObject.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "sdk/facebook/FB.h"
#include "sdk/gameanalytics/GameAnalytics.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Application.h"

namespace game {

void Startup::Describe(engine::TypeBuilder<Startup>& b) { b.Field("app_", &Startup::app_); }

void Startup::Awake() {
  engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
  engine::Application::set_target_frame_rate(60);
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

void Startup::OnHideUnity(bool isGameShown) { engine::Time::set_time_scale(isGameShown ? 1.0f : 0.0f); }

void Startup::OnEnable() {
  if (first_enable_done_) return;
  first_enable_done_ = true;
  current_state_ = INIT;
}

void Startup::Update() {
  try {
    Step();
  } catch (const std::exception& e) {
    // A step that throws would throw again on every later frame; the boot cannot go on.
    engine::Log::Exception(std::string("Startup: the boot step ") + std::to_string(static_cast<int>(current_state_)) +
                           " failed: " + e.what());
    // Quit is only a request: frames that still run before the loop ends land in Step's default
    // case instead of repeating the failed step.
    current_state_ = ERROR_QUIT_WAIT;
    engine::Application::Quit(1);
  }
}

bool Startup::FindStages() {
  const std::string scene = engine::Engine::Require().scenes().active_scene_name();
  StageController* stages = app_ ? app_->game_object()->GetComponentInChildren<StageController>(true) : nullptr;
  if (!stages) {
    engine::Log::Error("Startup: " + scene + ": object \"" + game_object()->name() +
                       "\": field \"app_\": " + (app_ ? "the router holds no StageController" : "no router") +
                       "; the game has no stages to play");
    return false;
  }
  if (stages->stage_adress_.empty()) {
    engine::Log::Error("Stage check: " + stages->game_object()->name() +
                       ": StageController: field \"stage_adress_\": the stage list is empty");
    return false;
  }
  stages_ = stages;
  stages_checked_ = 0;
  stage_check_trusted_ = !trusted_stages_.empty() && trusted_stages_ == stages->stage_adress_;
  if (stage_check_trusted_) stages_checked_ = stages->stage_adress_.size();
  return true;
}

bool Startup::CheckFirstStage() {
  StageController* stages = stages_.get();
  if (!stages || stages->stage_adress_.empty()) return true;  // CheckStages reports it
  const std::string& name =
      stages->stage_adress_[static_cast<std::size_t>(stages->StagePosition(GameView::ReadStoredLevel(false)))];
  const std::string why = stages->CheckStage(name);
  if (why.empty()) return true;
  engine::Log::Error("Stage check: " + why);
  return false;
}

std::optional<std::vector<std::string>> Startup::CheckEveryStage() {
  if (!FindStages() || !CheckStages(true)) return std::nullopt;
  return stages_->stage_adress_;
}

// A controller that has gone away counts as unchecked, which sends the caller on to CheckStages,
// where the loss is logged and fails the boot.
bool Startup::StagesChecked() const {
  const StageController* stages = stages_.get();
  return stages && stages_checked_ >= stages->stage_adress_.size();
}

// Every stage the list names is built once before the game starts, so that a broken one ends the
// run at the start with its file and field named, rather than as an empty stage somewhere later
// in play (unless the same list was checked before the run: TrustStageCheck).
bool Startup::CheckStages(bool all) {
  StageController* stages = stages_.get();
  if (!stages) {
    engine::Log::Error("Stage check: the stage controller went away during the boot");
    return false;
  }
  bool ok = true;
  while (stages_checked_ < stages->stage_adress_.size()) {
    const std::string why = stages->CheckStage(stages->stage_adress_[stages_checked_]);
    if (!why.empty()) {
      engine::Log::Error("Stage check: " + why);
      ok = false;
    }
    ++stages_checked_;
    // With `all` false, a good stage ends the call after one check. A bad one leaves `ok` false,
    // so the loop carries on through the rest of the list.
    if (!all && ok) break;
  }
  return ok;
}

// Called once, between START_SW_WAIT and START_GAME. InitCore comes before the revenue handler is
// attached because that handler passes its data to Firebase.
void Startup::StartServices() {
  if (TenjinHelpers::TenjinHelper* tenjin = TenjinHelpers::TenjinHelper::Instance()) tenjin->StartTenjin();
  FirebaseHelper::InitCore();
  if (kestrel::AppAdManagerV2* manager = AdManagerAccess::Instance())
    manager->OnRewardEvent.Add([](kestrel::ILRDDataPtr data) { FirebaseHelper::OnILRDReceived(std::move(data)); });
  sdk::gameanalytics::GameAnalytics::Initialize();
}

void Startup::Step() {
  switch (current_state_) {
    case INIT: current_state_ = LOAD_DATA; break;
    case LOAD_DATA:
      GlobalObject::GetInstance("SystemCore");
      if (!FindStages()) {
        current_state_ = ERROR_QUIT_WAIT;
        engine::Application::Quit(1);
        break;
      }
      current_state_ = START_SW;
      break;
    case START_SW: {
      current_state_ = START_SW_WAIT;
      kestrel::AppAdManagerV2* manager = AdManagerAccess::GetOrCreate();
      if (manager) {
        manager->Init("release", [](bool ok) {
          if (ok) return;
          engine::Log::Error("Failed to setting AdManager");
          engine::Application::Quit(1);
        });
      }
      break;
    }
    case START_SW_WAIT: {
      kestrel::AppAdManagerV2* manager = AdManagerAccess::Instance();
      // The list was checked before the run: the stage the player starts on is built once, which
      // checks it again and loads what it is made of while the ad network starts up (so its own
      // build is quick), but not while a consent form may wait for the person.
      using eState = kestrel::AppAdManagerV2::eState;
      const bool network_starting =
          !manager || (manager->State() >= eState::SDKInit && manager->State() != eState::SDKInitError);
      if (stage_check_trusted_ && !first_stage_built_ && network_starting) {
        first_stage_built_ = true;
        if (!CheckFirstStage()) {
          current_state_ = ERROR_QUIT_WAIT;
          engine::Application::Quit(1);
          break;
        }
      }
      // A frame spent waiting for the ad network checks one stage.
      if (!StagesChecked() && !CheckStages(false)) {
        current_state_ = ERROR_QUIT_WAIT;
        engine::Application::Quit(1);
        break;
      }
      if (!manager) break;
      if (manager->State() == eState::SDKInitError) {
        // The state stays: the line and the quit request repeat each frame until the loop ends.
        engine::Log::Error("Failed to initialize AdManager");
        engine::Application::Quit(1);
        break;
      }
      if (manager->IsNeedUserInteractionState()) {
        // Consent and tracking permission wait for the person; the network's own start-up does
        // not hold the first stage back for long.
        if (manager->State() != eState::SDKInit) break;
        const double now = engine::Time::realtime_since_startup();
        if (sdk_wait_started_ < 0.0) sdk_wait_started_ = now;
        if (now - sdk_wait_started_ < AD_START_WAIT) break;
        engine::Log::Warning("Startup: the ad network has not started after " +
                             std::to_string(static_cast<int>(AD_START_WAIT)) +
                             " s; the game starts without it and the ads follow when it is ready");
        banner_pending_ = true;
      }
      if (!CheckStages(true)) {
        current_state_ = ERROR_QUIT_WAIT;
        engine::Application::Quit(1);
        break;
      }
      current_state_ = START_GAME;
      StartServices();
      break;
    }
    case START_GAME:
      current_state_ = READY;
      if (app_) app_->Init();
      if (!banner_pending_) AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Bottom);
      break;
    case READY:
      if (banner_pending_) {
        kestrel::AppAdManagerV2* manager = AdManagerAccess::Instance();
        if (!manager || manager->State() == kestrel::AppAdManagerV2::eState::SDKInitError) {
          // Failing later is failing still: the run ends as it would have at the boot.
          banner_pending_ = false;
          engine::Log::Error("Failed to initialize AdManager");
          engine::Application::Quit(1);
        } else if (manager->State() == kestrel::AppAdManagerV2::eState::Ready) {
          banner_pending_ = false;
          AdManagerAccess::ShowBanner(kestrel::AppAdPosition::Bottom);
        }
      }
      break;
    default: break;
  }
}

}  // namespace game
