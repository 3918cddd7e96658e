#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Lifetime.h"
#include "game/ads/UMPConsentStatus.h"
#include "game/ads/UmpAsyncRunner.h"

namespace kestrel {

class UmpModule;

/// Consent state machine over the consent SDK: information first; when consent is required, the
/// form. Failed steps are retried on every frame update without limit; a rejection waits for
/// ReInitForConsentRejected. The owner (the ad manager) calls Update once per frame.
class UmpController {
 public:
  enum class eInitState : std::int32_t {
    None = 0,
    ConsentInformationUpdating = 1,
    FailedConsentInformationUpdate = 2,
    StartRequireConsent = 3,
    ConsentChecking = 4,
    SuccessConsent = 5,
    RejectedConsent = 6,
    FailedConsentForm = 7,
  };

  UmpController();
  ~UmpController();
  UmpController(const UmpController&) = delete;
  UmpController& operator=(const UmpController&) = delete;

  /// Starts the flow when not started yet or after a failed information request.
  void Init();
  /// Per-frame step.
  void Update();
  eInitState InitState() const { return _initState; }
  bool CanRequestAds() const;
  UMPConsentStatus ConsentStatus() const;
  /// Shows the form again on the next frame update. Only allowed in RejectedConsent; otherwise
  /// throws std::logic_error and changes nothing.
  void ReInitForConsentRejected();
  void AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> onResult);
  bool IsAvailableConsentForm() const;
  void ResetConsent();
  /// Detaches the consent module for good: later consent calls through the runner fail.
  void OnApplicationQuit();

  UmpAsyncRunner& runner() { return *_umpAsyncRunner; }
  UmpModule& module() { return *_umpModule; }

 private:
  void StartInformation();
  void StartForm();

  std::shared_ptr<UmpAsyncRunner> _umpAsyncRunner;
  std::shared_ptr<UmpModule> _umpModule;
  eInitState _initState = eInitState::None;
  engine::Lifetime _life;
};

}  // namespace kestrel
