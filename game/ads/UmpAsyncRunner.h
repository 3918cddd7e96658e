#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Lifetime.h"
#include "game/ads/UMPConsentStatus.h"

namespace kestrel {

class UmpModule;

/// Chains the consent module's calls into two asynchronous operations: get the consent
/// information, and load then show the consent form. Without a module (after the application
/// quit) the operations throw std::logic_error("ConsentModule is null.") and answers that arrive
/// are dropped.
class UmpAsyncRunner {
 public:
  enum class FormResult : std::int32_t { LoadError = 0, ShowError = 1, Close = 2 };
  enum class FormShowAsyncStatus : std::int32_t {
    None = 0,
    Load = 1,
    Show = 2,
    LoadError = 3,
    ShowError = 4,
    Close = 5
  };

  UmpAsyncRunner();
  UmpAsyncRunner(const UmpAsyncRunner&) = delete;
  UmpAsyncRunner& operator=(const UmpAsyncRunner&) = delete;

  std::shared_ptr<UmpModule> ConsentModule;

  bool CanRequestAds() const;
  /// Reports (consent form available, status) or a failure. While a form is loading the request
  /// waits, and the per-frame step sends it once the load has ended.
  void AsyncGetConsentInformation(std::function<void(bool, UMPConsentStatus)> onSuccessToGet,
                                  std::function<void()> onFailToGet, bool forceUpdate);
  /// Per-frame step: sends a request that waited for a form load.
  void Update();
  /// Loads and shows the consent form; `onResult` receives LoadError, ShowError or Close.
  void AsyncShowConsentForm(std::function<void(FormResult)> onResult);
  FormShowAsyncStatus form_show_async_status() const { return _formShowShowAsyncStatus; }
  bool waiting_consent_info_load() const { return _waitingConsentInfoLoad; }

 private:
  void GetInformation(bool forceUpdate);
  void ReportInformation();

  std::function<void(bool, UMPConsentStatus)> _onInfoSuccessToGet;
  std::function<void()> _onInfoFailToGet;
  bool _waitingConsentInfoLoad = false;
  std::function<void(FormResult)> _onFormAsyncResult;
  FormShowAsyncStatus _formShowShowAsyncStatus = FormShowAsyncStatus::None;
  engine::Lifetime _life;
};

}  // namespace kestrel
