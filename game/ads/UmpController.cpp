/*
 * Drives the consent flow as a state machine whose callbacks only record the outcome in
 * _initState. Update reads that state once per frame and starts the next step, so retries come
 * from the frame loop and not from inside a callback. The module is shared with the runner, and
 * _life keeps late callbacks from touching a destroyed controller.
 */
#include "game/ads/UmpController.h"

#include <stdexcept>

#include "engine/core/WeakOwner.h"
#include "game/ads/UmpModule.h"

namespace kestrel {

UmpController::UmpController()
    : _umpAsyncRunner(std::make_shared<UmpAsyncRunner>()), _umpModule(std::make_shared<UmpModule>()) {
  _umpAsyncRunner->ConsentModule = _umpModule;
}

UmpController::~UmpController() = default;

void UmpController::Init() {
  if (_initState == eInitState::None || _initState == eInitState::FailedConsentInformationUpdate) StartInformation();
}

void UmpController::StartInformation() {
  // Set before the request, because information that is already Ready is reported inside the call
  // and its result must not be overwritten.
  _initState = eInitState::ConsentInformationUpdating;
  engine::WeakOwner life = _life;
  _umpAsyncRunner->AsyncGetConsentInformation(
      [this, life](bool /*formAvailable*/, UMPConsentStatus status) {
        if (!life.alive()) return;
        // A status other than Required is not enough by itself. For example, Obtained while
        // CanRequestAds is false still leads to StartRequireConsent and the form.
        if (status != UMPConsentStatus::Required && _umpAsyncRunner->ConsentModule && _umpAsyncRunner->CanRequestAds())
          _initState = eInitState::SuccessConsent;
        else
          _initState = eInitState::StartRequireConsent;
      },
      [this, life] {
        if (life.alive()) _initState = eInitState::FailedConsentInformationUpdate;
      },
      false);
}

void UmpController::StartForm() {
  _initState = eInitState::ConsentChecking;
  engine::WeakOwner life = _life;
  _umpAsyncRunner->AsyncShowConsentForm([this, life](UmpAsyncRunner::FormResult result) {
    if (!life.alive()) return;
    // Close says only that the form was dismissed, not what the user chose, so CanRequestAds
    // separates success from rejection.
    if (result == UmpAsyncRunner::FormResult::Close)
      _initState = _umpAsyncRunner->ConsentModule && _umpAsyncRunner->CanRequestAds() ? eInitState::SuccessConsent
                                                                                      : eInitState::RejectedConsent;
    else
      _initState = eInitState::FailedConsentForm;
  });
}

void UmpController::Update() {
  _umpAsyncRunner->Update();
  if (_initState == eInitState::FailedConsentInformationUpdate) StartInformation();
  // The order lets one frame pass through several states when steps answer at once. If this
  // StartForm fails immediately, the next line tries once more, so a frame makes at most two
  // attempts and cannot loop.
  if (_initState == eInitState::StartRequireConsent) StartForm();
  if (_initState == eInitState::FailedConsentForm) StartForm();
}

bool UmpController::CanRequestAds() const { return _umpAsyncRunner->CanRequestAds(); }

UMPConsentStatus UmpController::ConsentStatus() const { return _umpModule->GetConsentStatus(); }

void UmpController::ReInitForConsentRejected() {
  if (_initState != eInitState::RejectedConsent)
    throw std::logic_error("ReInitForConsentRejected is only work when AdmobInitState is RejectedConsent.");
  _initState = eInitState::StartRequireConsent;
}

void UmpController::AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> onResult) {
  _umpAsyncRunner->AsyncShowConsentForm(std::move(onResult));
}

bool UmpController::IsAvailableConsentForm() const { return _umpModule->IsConsentFormAvailable(); }

void UmpController::ResetConsent() { _umpModule->ResetConsent(); }

// Only the runner's pointer is dropped. CanRequestAds then answers false, while ConsentStatus,
// IsAvailableConsentForm and ResetConsent still reach the module through _umpModule.
void UmpController::OnApplicationQuit() { _umpAsyncRunner->ConsentModule.reset(); }

}  // namespace kestrel
