/*
 * Wraps the consent SDK's information and form calls and remembers how far each has come. Every
 * operation stores its callback in a slot, sets a busy status, and lets the SDK's answer set the
 * final status before the slot is called. Callers depend on that order, because the callbacks
 * carry no arguments and the outcome is read from the status getters. The information and form
 * statuses advance separately.
 */
#include "game/ads/UmpModule.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/WeakOwner.h"
#include "sdk/ump/ConsentInformation.h"

namespace kestrel {

UMPConsentStatus ConsentStatusCaster::ToUMPConsentStatus(sdk::ump::ConsentStatus status) {
  switch (status) {
    case sdk::ump::ConsentStatus::Unknown: return UMPConsentStatus::Unknown;
    case sdk::ump::ConsentStatus::NotRequired: return UMPConsentStatus::NotRequired;
    case sdk::ump::ConsentStatus::Required: return UMPConsentStatus::Required;
    case sdk::ump::ConsentStatus::Obtained: return UMPConsentStatus::Obtained;
  }
  // Reached only by a value that matches no case: an SDK status of 7 would give "status: 7 is not
  // a consent status".
  throw std::out_of_range("status: " + std::to_string(static_cast<std::int32_t>(status)) + " is not a consent status");
}

UmpModule::UmpModule() = default;

bool UmpModule::CanRequestAds() const { return sdk::ump::ConsentInformation::CanRequestAds(); }

void UmpModule::UpdateConsentInformation(std::function<void()> onResult) {
  _onConsentInfoUpdateResult = std::move(onResult);
  _consentInfoStatus = ConsentInfoStatus::Updating;
  sdk::ump::ConsentRequestParameters params;
  params.tag_for_under_age_of_consent = false;
  params.consent_debug_settings = sdk::ump::ConsentDebugSettings{sdk::ump::DebugGeography::EEA, {}};
  engine::WeakOwner life = _life;
  sdk::ump::ConsentInformation::Update(params, [this, life](const std::optional<sdk::ump::FormError>& error) {
    // The SDK may answer after this object is gone, so nothing reached through `this` may be used
    // before this test.
    if (!life.alive()) return;
    if (error) {
      engine::Log::Error("Failed to update consent information with error: " + error->message);
      _consentInfoStatus = ConsentInfoStatus::Error;
      consentInfoErrorMessage = error->message;
    } else {
      engine::Log::Info("Consent information updated to " +
                        sdk::ump::ConsentStatusName(sdk::ump::ConsentInformation::GetConsentStatus()) +
                        ". You may load the consent form.");
      _consentInfoStatus = ConsentInfoStatus::Ready;
    }
    if (auto cb = _onConsentInfoUpdateResult) cb();
  });
}

bool UmpModule::LoadConsentForm(std::function<void()> onLoadResult) {
  // Stored before the busy check so that a refused call can report through the slot too. A load
  // already running will then report to this callback instead of the earlier one.
  _onConsentFormLoadResult = std::move(onLoadResult);
  if (_consentFormStatus == ConsentFormStatus::Show || _consentFormStatus == ConsentFormStatus::Loading) {
    engine::Log::Error("Consent form is already showing or loading.");
    if (auto cb = _onConsentFormLoadResult) cb();
    return false;
  }
  _consentFormStatus = ConsentFormStatus::Loading;
  engine::WeakOwner life = _life;
  sdk::ump::ConsentForm::Load(
      [this, life](std::shared_ptr<sdk::ump::ConsentForm> form, const std::optional<sdk::ump::FormError>& error) {
        if (!life.alive()) return;
        // The form itself decides success, not the absence of an error. With neither a form nor an
        // error the load still counts as failed, with an empty message.
        if (form) {
          _consentForm = std::move(form);
          engine::Log::Info("Consent form is loaded and is ready to show.");
          _consentFormStatus = ConsentFormStatus::Ready;
        } else {
          const std::string message = error ? error->message : std::string();
          engine::Log::Error("Failed to load consent form with error: " + message);
          _consentFormStatus = ConsentFormStatus::LoadError;
          consentFormLoadErrorMessage = message;
        }
        if (auto cb = _onConsentFormLoadResult) cb();
      });
  return true;
}

void UmpModule::ShowConsentForm(std::function<void()> onClose) {
  _onConsentFormShowResult = std::move(onClose);
  // Both tests are needed: the status alone does not prove that there is a form to call Show on,
  // and a form that was already shown stays in _consentForm.
  if (_consentFormStatus != ConsentFormStatus::Ready || !_consentForm) {
    engine::Log::Error("Consent form is not ready to show.");
    if (auto cb = _onConsentFormShowResult) cb();
    return;
  }
  // While the status is Show, LoadConsentForm refuses to start, so the form on screen is not
  // replaced.
  _consentFormStatus = ConsentFormStatus::Show;
  engine::WeakOwner life = _life;
  _consentForm->Show([this, life](const std::optional<sdk::ump::FormError>& error) {
    if (!life.alive()) return;
    if (error) {
      engine::Log::Error(error->message);
      _consentFormStatus = ConsentFormStatus::FormError;
      consentFormErrorMessage = error->message;
    } else {
      // Finish has to come before the preload, since LoadConsentForm refuses while the status is
      // still Show. Passing nullptr empties the load slot; otherwise the callback of the finished
      // request would run again for the preloaded form, and the runner's would show it at once.
      _consentFormStatus = ConsentFormStatus::Finish;
      LoadConsentForm(nullptr);  // keep a form ready for a later request
    }
    if (auto cb = _onConsentFormShowResult) cb();
  });
}

UMPConsentStatus UmpModule::GetConsentStatus() const {
  // The caster throws for a value it does not know; here that becomes Unknown, so callers need no
  // handler of their own.
  try {
    return ConsentStatusCaster::ToUMPConsentStatus(sdk::ump::ConsentInformation::GetConsentStatus());
  } catch (const std::exception&) {
    return UMPConsentStatus::Unknown;
  }
}

bool UmpModule::IsConsentFormAvailable() const {
  // The SDK is asked only once an update has succeeded; before that, during an update and after a
  // failed one the answer is false.
  return _consentInfoStatus == ConsentInfoStatus::Ready && sdk::ump::ConsentInformation::IsConsentFormAvailable();
}

void UmpModule::ResetConsent() { sdk::ump::ConsentInformation::Reset(); }

bool UmpModule::IsNeedToShowConsentForm() const {
  // Compares the SDK's own value without the caster, so an unknown status gives false and not an
  // exception.
  return sdk::ump::ConsentInformation::GetConsentStatus() == sdk::ump::ConsentStatus::Required;
}

}  // namespace kestrel
