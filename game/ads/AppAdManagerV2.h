#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdSetting.h"
#include "game/ads/IAdApi.h"
#include "game/ads/WrapperMode.h"

namespace kestrel {

class AppAdSettingsV2;
class UmpController;

/// The ad mediation wrapper's central component, on the persistent object "Ad". It owns the ad
/// settings, the consent controller, the revenue channel and one backend; runs the start-up
/// sequence settings → tracking permission → consent → backend SDK; refuses full-screen requests
/// until Ready; forwards everything else to the backend; and hands revenue records to the game
/// on the main thread, in the ad event executor's next update.
///
/// Start-up states: NotInit → AttInit → ConsentInit → ConsentComplete (in the frame the settings
/// are fixed) → SDKInit (next frame update) → Ready or SDKInitError (the frame update after the
/// backend reports it). Ready and SDKInitError are final.
class AppAdManagerV2 : public engine::Behaviour {
 public:
  enum class eState : std::int32_t {
    NotInit = 0,
    AttInit = 1,
    ConsentInit = 2,
    ConsentComplete = 3,
    SDKInit = 4,
    SDKInitError = 5,
    Ready = 6
  };

  AppAdManagerV2();
  ~AppAdManagerV2() override;

  static WrapperMode::WrapperAdMode WrapperAdMode() { return WrapperMode::GetMode(); }
  WrapperMode::WrapperAdMode GetWrapperAdMode() const { return WrapperMode::GetMode(); }

  eState State() const { return _state; }
  /// True while State < Ready, SDKInitError included: test for SDKInitError first.
  bool IsNeedUserInteractionState() const { return _state < eState::Ready; }
  /// The current setting's SkipGDPRForm; empty without a current setting.
  std::optional<bool> IsSkipConsent() const;
  bool CanRequestAdsByConsent() const;
  const std::optional<std::string>& Mode() const;
  bool IsReleaseMode() const;

  eBannerState BannerState() const { return _adApi->BannerState(); }
  eRectangleState RectangleState() const { return _adApi->RectangleState(); }
  eRewardState RewardState() const { return _adApi->RewardState(); }
  eInterstitialState InterstitialState() const { return _adApi->InterstitialState(); }
  eInterstitialState ImageInterstitialState() const { return _adApi->ImageInterstitialState(); }
  eAppOpenState AppOpenAdState() const { return _adApi->AppOpenAdState(); }
  bool IsBannerShowing() const { return _adApi->IsBannerShowing(); }
  bool IsBannerRequestedShow() const { return _adApi->IsBannerRequestedShow(); }
  bool IsRectangleShowing() const { return _adApi->IsRectangleShowing(); }
  bool IsRectangleRequestedShow() const { return _adApi->IsRectangleRequestedShow(); }
  bool IsAppOpenAdShowOnForeground() const { return _adApi->IsAppOpenAdShowOnForeground(); }
  void SetIsAppOpenAdShowOnForeground(bool value) { _adApi->SetIsAppOpenAdShowOnForeground(value); }

  /// Starts the start-up sequence with a caller-supplied setting. `callback(false)` reports that
  /// start-up stopped at the settings step; success is observed through State.
  void Init(AdSettingPtr adSetting, std::function<void(bool)> callback);
  /// As above with a settings mode ("release" in the game). A missing mode is refused with a
  /// logged error; an empty one, like any mode other than "release" and "release_old", starts
  /// with the development settings. A release load that fails leaves State at NotInit, so Init
  /// may be called again.
  void Init(std::optional<std::string> mode, std::function<void(bool)> callback);
  void Init(const char* mode, std::function<void(bool)> callback) {
    Init(mode ? std::optional<std::string>(mode) : std::nullopt, std::move(callback));
  }

  void ReInitForConsentRejected();
  void OpenAdInspector() { _adApi->OpenAdInspector(); }

  /// Forwarded only when Ready and the backend can request now; else false, and the record
  /// is left untouched (none of its events will fire).
  bool Async_RequestReward(RewardResultEventsPtr rewardResultEvents);
  bool Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents);
  bool Async_RequestImageInterstitial(InterstitialResultEventsPtr interstitialResultEvents);
  bool CanRequestReward();
  bool CanRequestInterstitial();
  bool CanRequestImageInterstitial();

  // Forwarded without any state check.
  bool IsLoadedReward() { return _adApi->IsLoadedReward(); }
  std::optional<AdReward> GetLoadedReward() { return _adApi->GetLoadedReward(); }
  bool IsLoadedImageInterstitial() { return _adApi->IsLoadedImageInterstitial(); }
  bool IsLoadedInterstitial() { return _adApi->IsLoadedInterstitial(); }
  bool IsLoadedBanner() { return _adApi->IsLoadedBanner(); }
  void ShowBanner(std::optional<AppAdPosition> adPosition = std::nullopt) { _adApi->ShowBanner(adPosition); }
  void HideBanner() { _adApi->HideBanner(); }
  bool IsLoadedRectangle() { return _adApi->IsLoadedRectangle(); }
  void ShowRectangle(std::optional<PxRectanglePosition> rectanglePosition = std::nullopt) {
    _adApi->ShowRectangle(rectanglePosition);
  }
  void HideRectangle() { _adApi->HideRectangle(); }
  engine::Vector2 GetRectangleSizeOnScreen() { return _adApi->GetRectangleSizeOnScreen(); }
  void SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr events) {
    _adApi->SetAppOpenAdResultEvents(std::move(events));
  }

  void Async_ShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) {
    _adApi->AsyncShowConsentForm(std::move(callback));
  }
  bool IsAvailableConsentForm() { return _adApi->IsAvailableConsentForm(); }
  void ResetConsent() { _adApi->ResetConsent(); }
  /// NotRequired when there is no current setting or it skips the consent form; else the backend's.
  UMPConsentStatus GetConsentStatus();

  /// Invoked once just before the backend is initialised; an exception from it is logged.
  std::function<void()> StartAdSDKInitializeEvent;
  /// Each impression-revenue record, on the main thread. A record that arrives while this has no
  /// listener is logged and dropped.
  AdEvent<ILRDDataPtr> OnRewardEvent;

  AppAdSettingsV2& settings() { return *_settings; }
  UmpController& umpController() { return *_umpController; }
  IAdApi& ad_api() { return *_adApi; }

  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationQuit() override;

 private:
  engine::Routine InitWithMode(std::optional<std::string> mode, std::function<void(bool)> callback);
  void AsyncInit_ATT();
  void AsyncInit_Consent();
  void AsyncInit_Sdk();
  void OnRevenue(ILRDDataPtr data);

  eState _state = eState::NotInit;
  std::shared_ptr<AppAdSettingsV2> _settings;
  std::shared_ptr<ILRDEvents> _ilrdEvents;
  std::shared_ptr<UmpController> _umpController;
  std::unique_ptr<IAdApi> _adApi;
};

}  // namespace kestrel
