#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "game/ads/UMPConsentStatus.h"
#include "sdk/ump/ConsentForm.h"

namespace kestrel {

/// Thin stateful wrapper around the consent SDK's information and form calls. Its answers arrive
/// through the SDK's callbacks on the main thread; callbacks that outlive the module do nothing.
class UmpModule {
 public:
  enum class ConsentInfoStatus : std::int32_t { None = 0, Updating = 1, Ready = 2, Error = 3 };
  enum class ConsentFormStatus : std::int32_t {
    None = 0,
    Loading = 1,
    Ready = 2,
    LoadError = 3,
    Show = 4,
    FormError = 5,
    Finish = 6
  };

  UmpModule();
  UmpModule(const UmpModule&) = delete;
  UmpModule& operator=(const UmpModule&) = delete;

  bool CanRequestAds() const;
  /// Asks the SDK for this device's consent information (not tagged as under the age of consent;
  /// debug geography EEA, no test device ids); `onResult` runs when it answers.
  void UpdateConsentInformation(std::function<void()> onResult);
  /// Loads a consent form; `onLoadResult` runs when the load has answered. While a form is loading
  /// or showing it reports at once (false), and the same callback runs again when that load ends.
  bool LoadConsentForm(std::function<void()> onLoadResult);
  bool CanShowConsentForm() const { return _consentFormStatus == ConsentFormStatus::Ready; }
  /// Shows the loaded form; `onClose` runs when it is dismissed (or at once when none is ready).
  /// After a form closes without error the next one is preloaded.
  void ShowConsentForm(std::function<void()> onClose);
  /// The SDK's status; Unknown for any failure, an unknown value included.
  UMPConsentStatus GetConsentStatus() const;
  bool IsConsentFormAvailable() const;
  void ResetConsent();
  ConsentInfoStatus GetConsentInfoStatus() const { return _consentInfoStatus; }
  ConsentFormStatus GetConsentFormStatus() const { return _consentFormStatus; }
  bool IsNeedToShowConsentForm() const;

  std::string consentInfoErrorMessage;
  std::string consentFormLoadErrorMessage;
  std::string consentFormErrorMessage;

 private:
  ConsentInfoStatus _consentInfoStatus = ConsentInfoStatus::None;
  std::function<void()> _onConsentInfoUpdateResult;
  std::shared_ptr<sdk::ump::ConsentForm> _consentForm;
  ConsentFormStatus _consentFormStatus = ConsentFormStatus::None;
  std::function<void()> _onConsentFormLoadResult;
  std::function<void()> _onConsentFormShowResult;
  engine::Lifetime _life;
};

}  // namespace kestrel
