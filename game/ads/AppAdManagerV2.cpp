/*
 * Drives ad start-up as a state machine and passes requests to one backend. Both Init overloads
 * fix the settings and then enter AsyncInit_ATT, which leads to the consent step; from there
 * Update starts the backend and polls it until it reports ready or failed. Full-screen requests
 * are gated on Ready, while lifecycle events pass straight through. Revenue records travel the
 * other way, from the backend through OnRevenue and the event executor to OnRewardEvent.
 */
#include "game/ads/AppAdManagerV2.h"

#include <exception>

#include "engine/core/Log.h"
#include "game/ads/ATT.h"
#include "game/ads/AdApiFactory.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/AppAdSettingsV2.h"
#include "game/ads/UmpController.h"

namespace kestrel {

namespace {
// The text says that a null mode cannot be used and that at least an empty string must be given.
constexpr const char* MODE_NULL_ERROR = "mode設定 null は使用できません。最低でも空文字を使用してください。";

// Rethrows the stored exception to sort it by type. The pointer must not be null; the callers here
// pass the current exception from inside a catch block.
std::string ExceptionText(std::exception_ptr p) {
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

AppAdManagerV2::AppAdManagerV2()
    : _settings(std::make_shared<AppAdSettingsV2>()),
      _ilrdEvents(std::make_shared<ILRDEvents>()),
      _umpController(std::make_shared<UmpController>()),
      _adApi(AdApiFactory::Create()) {}

AppAdManagerV2::~AppAdManagerV2() = default;

std::optional<bool> AppAdManagerV2::IsSkipConsent() const {
  AdSettingPtr s = _settings->CurrentSetting();
  if (!s) return std::nullopt;
  return s->SkipGDPRForm;
}

bool AppAdManagerV2::CanRequestAdsByConsent() const { return _umpController->CanRequestAds(); }
const std::optional<std::string>& AppAdManagerV2::Mode() const { return _settings->Mode(); }
bool AppAdManagerV2::IsReleaseMode() const { return _settings->IsReleaseMode(); }

// The callback is only ever called with false. When the setting is accepted, the tracking step
// begins within this same call.
void AppAdManagerV2::Init(AdSettingPtr adSetting, std::function<void(bool)> callback) {
  auto fail = [&] {
    if (callback) callback(false);
  };
  if (!adSetting) return fail();
  // The order matters: InitAsync runs only if start-up has not begun and the settings are still
  // writable.
  if (_state != eState::NotInit || !_settings->IsWritable() || !_settings->InitAsync(std::move(adSetting)))
    return fail();
  AsyncInit_ATT();
}

void AppAdManagerV2::Init(std::optional<std::string> mode, std::function<void(bool)> callback) {
  StartCoroutine(InitWithMode(std::move(mode), std::move(callback)));
}

// The parameters are taken by value because the coroutine outlives the call to Init: its frame
// keeps them across each co_await, and `fail` refers to the frame's copy of the callback.
engine::Routine AppAdManagerV2::InitWithMode(std::optional<std::string> mode, std::function<void(bool)> callback) {
  auto fail = [&callback] {
    if (callback) callback(false);
  };
  if (!mode) {
    engine::Log::Error(MODE_NULL_ERROR);
    fail();
    co_return;
  }
  if (_state != eState::NotInit || !_settings->IsWritable() || !_settings->InitAsync(mode)) {
    fail();
    co_return;
  }
  // InitUpdate is called once per frame for as long as loading lasts. State still reads NotInit
  // during this wait, since only AsyncInit_ATT moves it on.
  while (_settings->Status() == AppAdSettingsV2::SettingStatus::Loading) {
    _settings->InitUpdate();
    co_await engine::WaitForNextFrame{};
  }
  if (_settings->Status() == AppAdSettingsV2::SettingStatus::LoadFailed) {
    fail();
    co_return;
  }
  AsyncInit_ATT();
}

void AppAdManagerV2::AsyncInit_ATT() {
  _state = eState::AttInit;
  // If the user's choice is already known, no dialog is needed and the consent step follows at
  // once.
  if (game::ATT::GetAttStatus() != game::ATT::ATTStatus::notDetermined) {
    engine::Log::Info("Init without ATT popup");
    AsyncInit_Consent();
    return;
  }
  engine::Ref<AppAdManagerV2> self(this);
  // The answer may come after this component is gone, so the callback tests its reference before
  // using it.
  game::ATT::ShowRequestATTAlert([self](game::ATT::ATTStatus) {
    if (self) self->AsyncInit_Consent();
  });
}

void AppAdManagerV2::AsyncInit_Consent() {
  _state = eState::ConsentInit;
  if (!_settings->CurrentSetting()) {
    // Unreachable with the settings as loaded; start-up cannot go on without ad unit ids.
    engine::Log::Error("AppAdManagerV2: the ad settings have no current setting; start-up stops.");
    return;
  }
  _state = eState::ConsentComplete;
}

void AppAdManagerV2::Update() {
  // The controller and the backend are updated first, so the states read below already reflect
  // this frame.
  _umpController->Update();
  _adApi->Update();
  if (_state == eState::ConsentInit || _state == eState::ConsentComplete) {
    if (_umpController->InitState() == UmpController::eInitState::SuccessConsent) _state = eState::ConsentComplete;
    // AsyncInit_Sdk moves the state to SDKInit at once, so this branch cannot start the backend a
    // second time. The backend's state is first read in the following update.
    if (_state == eState::ConsentComplete) AsyncInit_Sdk();
  } else if (_state == eState::SDKInit) {
    // Any other status leaves the state at SDKInit, and the backend is asked again in the next
    // update.
    const SDKStatus s = _adApi->State();
    if (s == SDKStatus::Ready)
      _state = eState::Ready;
    else if (s == SDKStatus::Error)
      _state = eState::SDKInitError;
  }
}

void AppAdManagerV2::AsyncInit_Sdk() {
  // Set before the event and the backend's Init run, so code called from either already sees
  // SDKInit.
  _state = eState::SDKInit;
  if (StartAdSDKInitializeEvent) {
    // An exception from the game's handler is contained here so that the backend is still
    // initialised.
    try {
      StartAdSDKInitializeEvent();
    } catch (...) {
      engine::Log::Error("StartAdSDKInitializeEvent Error: " + ExceptionText(std::current_exception()));
    }
  }
  engine::Ref<AppAdManagerV2> self(this);
  // Hooked up before the backend's Init, so that revenue reported during initialisation finds a
  // receiver.
  _ilrdEvents->OnReward = [self](ILRDDataPtr data) {
    if (self) self->OnRevenue(std::move(data));
  };
  _adApi->Init(_settings, _umpController, game_object(), _ilrdEvents);
}

void AppAdManagerV2::OnRevenue(ILRDDataPtr data) {
  // Possibly inside an SDK callback: the game's listeners run in the executor's next update.
  engine::Ref<AppAdManagerV2> self(this);
  AdEventExecutor::ExecuteInUpdate(
      [self, data = std::move(data)] {
        if (!self) return;
        // Tested when the deferred call runs, not when the record arrives, so a listener added in
        // between still receives it.
        if (self->OnRewardEvent.empty()) {
          engine::Log::Info("OnRewardEvent is null.");
          return;
        }
        try {
          self->OnRewardEvent.Invoke(data);
        } catch (...) {
          engine::Log::Error("OnRewardEvent Error: " + ExceptionText(std::current_exception()));
        }
      },
      0);
}

void AppAdManagerV2::ReInitForConsentRejected() { _umpController->ReInitForConsentRejected(); }

// State is tested first, so the backend is not asked before Ready. The Async_Request methods
// repeat these checks, so an earlier true answer is no guarantee for a later request.
bool AppAdManagerV2::CanRequestReward() { return _state == eState::Ready && _adApi->CanRequestReward(); }
bool AppAdManagerV2::CanRequestInterstitial() { return _state == eState::Ready && _adApi->CanRequestInterstitial(); }
bool AppAdManagerV2::CanRequestImageInterstitial() {
  return _state == eState::Ready && _adApi->CanRequestImageInterstitial();
}

bool AppAdManagerV2::Async_RequestReward(RewardResultEventsPtr rewardResultEvents) {
  if (!CanRequestReward()) return false;
  return _adApi->Async_RequestReward(std::move(rewardResultEvents));
}

bool AppAdManagerV2::Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents) {
  if (!CanRequestInterstitial()) return false;
  return _adApi->Async_RequestInterstitial(std::move(interstitialResultEvents));
}

bool AppAdManagerV2::Async_RequestImageInterstitial(InterstitialResultEventsPtr interstitialResultEvents) {
  if (!CanRequestImageInterstitial()) return false;
  return _adApi->Async_RequestImageInterstitial(std::move(interstitialResultEvents));
}

UMPConsentStatus AppAdManagerV2::GetConsentStatus() {
  AdSettingPtr s = _settings->CurrentSetting();
  if (!s || s->SkipGDPRForm) return UMPConsentStatus::NotRequired;
  return _adApi->ConsentStatus();
}

// The lifecycle calls are forwarded in every state, even before Init, which relies on the
// constructor having created the backend.
void AppAdManagerV2::OnDestroy() { _adApi->OnDestroy(); }
void AppAdManagerV2::OnApplicationFocus(bool hasFocus) { _adApi->OnApplicationFocus(hasFocus); }
void AppAdManagerV2::OnApplicationPause(bool pauseStatus) { _adApi->OnApplicationPause(pauseStatus); }
void AppAdManagerV2::OnApplicationQuit() { _adApi->OnApplicationQuit(); }

}  // namespace kestrel
