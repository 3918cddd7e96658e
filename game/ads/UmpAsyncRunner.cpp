/*
 * Turns the consent module's bare callbacks and status fields into results for the caller. A
 * request first stores the caller's functions in member slots, then calls the module; when the
 * module's callback runs, its status is already set and decides which slot is called. An
 * information request that meets a running form load is parked in _waitingConsentInfoLoad until
 * Update finds the load over. Results can arrive before the starting call has returned.
 */
#include "game/ads/UmpAsyncRunner.h"

#include <stdexcept>

#include "engine/core/WeakOwner.h"
#include "game/ads/UmpModule.h"
#include "sdk/ump/ConsentInformation.h"

namespace kestrel {

namespace {
[[noreturn]] void NoModule() { throw std::logic_error("ConsentModule is null."); }
}  // namespace

UmpAsyncRunner::UmpAsyncRunner() = default;

bool UmpAsyncRunner::CanRequestAds() const { return ConsentModule && ConsentModule->CanRequestAds(); }

void UmpAsyncRunner::AsyncGetConsentInformation(std::function<void(bool, UMPConsentStatus)> onSuccessToGet,
                                                std::function<void()> onFailToGet, bool forceUpdate) {
  if (!ConsentModule) NoModule();
  _onInfoSuccessToGet = std::move(onSuccessToGet);
  _onInfoFailToGet = std::move(onFailToGet);
  GetInformation(forceUpdate);
}

void UmpAsyncRunner::GetInformation(bool forceUpdate) {
  _waitingConsentInfoLoad = false;
  // Even a forced request waits while a form loads. Any other status ends the wait, a load error
  // included.
  if (ConsentModule->GetConsentFormStatus() == UmpModule::ConsentFormStatus::Loading) {
    _waitingConsentInfoLoad = true;
    return;
  }
  if (!forceUpdate && ConsentModule->GetConsentInfoStatus() == UmpModule::ConsentInfoStatus::Ready) {
    ReportInformation();
    return;
  }
  engine::WeakOwner life = _life;
  ConsentModule->UpdateConsentInformation([this, life] {
    if (life.alive()) ReportInformation();
  });
}

void UmpAsyncRunner::ReportInformation() {
  // The module may have been detached while the request was under way, so the pointer is tested
  // again here.
  if (!ConsentModule) return;
  if (ConsentModule->GetConsentInfoStatus() == UmpModule::ConsentInfoStatus::Ready) {
    const bool available = sdk::ump::ConsentInformation::IsConsentFormAvailable();
    const UMPConsentStatus status =
        ConsentStatusCaster::ToUMPConsentStatus(sdk::ump::ConsentInformation::GetConsentStatus());
    // Calls a copy, so a callback that starts a new request and overwrites this slot does not
    // destroy the function while it is running.
    if (auto cb = _onInfoSuccessToGet) cb(available, status);
  } else {
    if (auto cb = _onInfoFailToGet) cb();
  }
}

void UmpAsyncRunner::Update() {
  if (!_waitingConsentInfoLoad || !ConsentModule) return;
  if (ConsentModule->GetConsentFormStatus() == UmpModule::ConsentFormStatus::Loading) return;
  GetInformation(false);
}

void UmpAsyncRunner::AsyncShowConsentForm(std::function<void(FormResult)> onResult) {
  if (!ConsentModule) NoModule();
  _onFormAsyncResult = std::move(onResult);
  // Set before LoadConsentForm, which can run its callback before it returns; assigning Load
  // afterwards would overwrite the result.
  _formShowShowAsyncStatus = FormShowAsyncStatus::Load;
  engine::WeakOwner life = _life;
  auto on_shown = [this, life] {
    if (!life.alive() || !ConsentModule) return;
    // After a clean close the module has already moved from Finish to preloading the next form, so
    // the status here can be Loading. Only FormError is therefore tested, and every other status
    // counts as Close.
    if (ConsentModule->GetConsentFormStatus() == UmpModule::ConsentFormStatus::FormError) {
      _formShowShowAsyncStatus = FormShowAsyncStatus::ShowError;
      if (auto cb = _onFormAsyncResult) cb(FormResult::ShowError);
    } else {
      _formShowShowAsyncStatus = FormShowAsyncStatus::Close;
      if (auto cb = _onFormAsyncResult) cb(FormResult::Close);
    }
  };
  ConsentModule->LoadConsentForm([this, life, on_shown] {
    if (!life.alive() || !ConsentModule) return;
    if (ConsentModule->GetConsentFormStatus() == UmpModule::ConsentFormStatus::Ready) {
      _formShowShowAsyncStatus = FormShowAsyncStatus::Show;
      ConsentModule->ShowConsentForm(on_shown);
    } else {
      _formShowShowAsyncStatus = FormShowAsyncStatus::LoadError;
      if (auto cb = _onFormAsyncResult) cb(FormResult::LoadError);
    }
  });
}

}  // namespace kestrel
