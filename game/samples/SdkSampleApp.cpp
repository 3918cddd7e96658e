/*
 * Runs a start-up coroutine for the SDKs and drives a test screen from the state it leaves behind.
 * Awake launches StartUp, which requests the ad manager, hooks the buttons and then waits frame by
 * frame until the manager needs no more user interaction. Tenjin, the Firebase core and the reward
 * listeners come only after that wait. Update meanwhile copies the current state to the labels,
 * and the level buttons all pass through one parse-and-send method.
 */
#include "game/samples/SdkSampleApp.h"

#include <charconv>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/analytics/FirebaseHelper.h"
#include "game/analytics/TenjinHelper.h"
#include "game/samples/InputField.h"
#include "sdk/facebook/FB.h"

kestrel::AppAdManagerV2* SdkSampleApp::Manager() const { return manager_.get(); }

const char* SdkSampleApp::StateName(AppState s) {
  switch (s) {
    case AppState::None: return "None";
    case AppState::Initialize: return "Initialize";
    case AppState::InitializeError: return "InitializeError";
    case AppState::Ready: return "Ready";
  }
  return "None";
}

void SdkSampleApp::Awake() { StartCoroutine(StartUp()); }

engine::Routine SdkSampleApp::StartUp() {
  state_ = AppState::Initialize;
  engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
  engine::Application::set_target_frame_rate(60);

  using sdk::facebook::FB;
  // An SDK that is already initialized only needs activating. Otherwise activation waits for the
  // Init callback, and the second callback stops game time (scale 0) while the game is not shown.
  if (FB::IsInitialized()) {
    FB::ActivateApp();
  } else {
    FB::Init(
        [] {
          if (FB::IsInitialized())
            FB::ActivateApp();
          else
            engine::Log::Info("Failed to Initialize the Facebook SDK");
        },
        [](bool isGameShown) { engine::Time::set_time_scale(isGameShown ? 1.0f : 0.0f); });
  }

  manager_ = game::AdManagerAccess::GetOrCreate();
  // Callbacks capture this reference and test it before use, because they can run after the screen
  // is gone.
  engine::Ref<SdkSampleApp> self(this);
  if (kestrel::AppAdManagerV2* m = manager_.get()) {
    m->Init("develop", [self](bool ok) {
      if (ok) {
        engine::Log::Info("Setting Success");
        return;
      }
      engine::Log::Error("Setting Failed");
      if (self) self->state_ = AppState::InitializeError;
    });
  }

  FillModeTexts("develop");
  HookCommonButtons();
  Hook(eventLevelAttemptButton, [this] { OnLevelAttemptButton(); });
  Hook(eventLevelCompleteButton, [this] { OnLevelCompleteButton(); });
  Hook(eventLevelFailureButton, [this] { OnLevelFailureButton(); });
  FillScreenSizeTexts();
  HideIlrdTemplate();
  // Runs as its own coroutine and is not awaited, so the wait below starts without it finishing.
  StartCoroutine(ReadyRoutine());

  while (manager_ && manager_->IsNeedUserInteractionState()) co_await engine::WaitForNextFrame{};
  kestrel::AppAdManagerV2* m = manager_.get();
  if (!m) co_return;  // the manager went away: nothing more can start

  if (game::TenjinHelpers::TenjinHelper* tenjin = game::TenjinHelpers::TenjinHelper::Instance()) tenjin->StartTenjin();
  game::FirebaseHelper::InitCore();
  // This listener works on the screen and so checks `self`; the Firebase one below captures
  // nothing and does not depend on the screen.
  m->OnRewardEvent.Add([self](kestrel::ILRDDataPtr data) {
    if (self) self->OnILRD(std::move(data));
  });
  m->OnRewardEvent.Add([](kestrel::ILRDDataPtr data) { game::FirebaseHelper::OnILRDReceived(std::move(data)); });
  state_ = AppState::Ready;
}

void SdkSampleApp::Update() {
  SetText(appStateText, StateName(state_));
  WriteStatus(true);
}

void SdkSampleApp::ShowRectangle() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->ShowRectangle();
}

void SdkSampleApp::HideRectangle() {
  if (kestrel::AppAdManagerV2* m = Manager()) m->HideRectangle();
}

// Trims both ends, then requires the whole remainder to be one 32-bit integer. " +12 " gives 12
// and "-3" gives -3, while "12a", "1.5" and a number too large for 32 bits give empty.
std::optional<std::int32_t> SdkSampleApp::ParseLevel(const std::string& text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t b = 0, e = text.size();
  while (b < e && space(text[b])) ++b;
  while (e > b && space(text[e - 1])) --e;
  // std::from_chars takes a '-' but no '+', so the plus is skipped by hand. A second sign must be
  // refused here, or "+-5" would be read as -5.
  if (b < e && text[b] == '+') {
    ++b;
    if (b < e && (text[b] == '-' || text[b] == '+')) return std::nullopt;
  }
  if (b == e) return std::nullopt;
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc() || p != text.data() + e) return std::nullopt;
  return v;
}

// Text that does not parse ends silently, whereas a negative level is logged; level 0 is sent like
// any positive one.
void SdkSampleApp::SendLevelEvent(LevelEvent kind) {
  KestrelSample::InputField* field = eventLevelNumInputField.Get(transform());
  if (!field) return;
  std::optional<std::int32_t> level = ParseLevel(field->text());
  if (!level) return;
  if (*level < 0) {
    engine::Log::Error("Invalid level number");
    return;
  }
  switch (kind) {
    case LevelEvent::Attempted: game::FirebaseHelper::OnLevelAttempted(*level); break;
    case LevelEvent::Completed: game::FirebaseHelper::OnLevelCompleted(*level); break;
    case LevelEvent::Failed: game::FirebaseHelper::OnLevelFailed(*level); break;
  }
}

void SdkSampleApp::OnLevelAttemptButton() { SendLevelEvent(LevelEvent::Attempted); }
void SdkSampleApp::OnLevelCompleteButton() { SendLevelEvent(LevelEvent::Completed); }
void SdkSampleApp::OnLevelFailureButton() { SendLevelEvent(LevelEvent::Failed); }

void SdkSampleApp::Describe(engine::TypeBuilder<SdkSampleApp>& b) {
  b.Message("ShowRectangle", &SdkSampleApp::ShowRectangle).Message("HideRectangle", &SdkSampleApp::HideRectangle);
}
