#pragma once
#include <memory>

#include "engine/core/Lifetime.h"
#include "game/ads/AdUnitEvents.h"
#include "game/ads/IAdApi.h"

namespace kestrel {

/// A backend that needs no ad network: it draws dummy ads (DmyAdController) and reports what the
/// tester presses. Every format is always ready, nothing fails to load, no revenue is produced.
/// Consent calls go to the consent controller given to Init.
///
/// A full-screen request is refused (false) before Init and when the dummy-ad template could not
/// be built, since no button could ever report its outcome.
class DmyAdsSDK final : public IAdApi {
 public:
  DmyAdsSDK();
  ~DmyAdsSDK() override;

  SDKStatus State() const override { return _state; }
  eBannerState BannerState() const override { return eBannerState::Ready; }
  eRectangleState RectangleState() const override { return eRectangleState::Ready; }
  eRewardState RewardState() const override { return eRewardState::Ready; }
  eInterstitialState InterstitialState() const override { return eInterstitialState::Ready; }
  eInterstitialState ImageInterstitialState() const override { return eInterstitialState::Ready; }
  eAppOpenState AppOpenAdState() const override { return eAppOpenState::Ready; }
  bool IsBannerShowing() const override;
  bool IsBannerRequestedShow() const override;
  bool IsRectangleShowing() const override;
  bool IsRectangleRequestedShow() const override;
  bool IsAppOpenAdShowOnForeground() const override { return _isAppOpenAdShowOnForeground; }
  void SetIsAppOpenAdShowOnForeground(bool value) override { _isAppOpenAdShowOnForeground = value; }

  void Init(std::shared_ptr<AppAdSettingsV2> appAdSettings, std::shared_ptr<UmpController> umpController,
            engine::GameObject* host, std::shared_ptr<ILRDEvents> ilrdEvents) override;
  void OpenAdInspector() override;

  bool Async_RequestReward(RewardResultEventsPtr rewardResultEvents) override;
  bool CanRequestReward() override { return true; }
  bool IsLoadedReward() override { return true; }
  std::optional<AdReward> GetLoadedReward() override { return AdReward{}; }
  bool Async_RequestImageInterstitial(InterstitialResultEventsPtr interstitialResultEvents) override;
  bool CanRequestImageInterstitial() override { return true; }
  bool IsLoadedImageInterstitial() override { return true; }
  bool Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents) override;
  bool CanRequestInterstitial() override { return true; }
  bool IsLoadedInterstitial() override { return true; }
  bool IsLoadedBanner() override;
  void ShowBanner(std::optional<AppAdPosition> adPosition) override;
  void HideBanner() override;
  bool IsLoadedRectangle() override;
  void ShowRectangle(std::optional<PxRectanglePosition> rectanglePosition) override;
  void HideRectangle() override;
  engine::Vector2 GetRectangleSizeOnScreen() override;
  void SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr events) override;

  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

  void AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) override;
  bool IsAvailableConsentForm() override;
  UMPConsentStatus ConsentStatus() override;
  void ResetConsent() override;

  /// Shows the dummy app-open ad.
  void ShowAppOpenAd();

 private:
  /// Whether the dummy views exist to show a full-screen ad; false before Init.
  bool CanShowFullScreen() const;

  SDKStatus _state = SDKStatus::None;
  bool _isAppOpenAdShowOnForeground = false;
  // The result records of the requests under way (the dummy views raise no unit events).
  RewardResultEventsPtr _rewardResultEvents;
  InterstitialResultEventsPtr _interstitialResultEvents;
  InterstitialResultEventsPtr _imageInterstitialResultEvents;
  AppOpenAdResultEventsPtr _appOpenAdResultEvents;
  std::shared_ptr<UmpController> _umpController;
  std::shared_ptr<ILRDEvents> _ILRDEvents;
  engine::Lifetime _life;
};

}  // namespace kestrel
