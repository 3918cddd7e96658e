#pragma once
#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "game/ads/AdUnitEvents.h"
#include "game/ads/IAdApi.h"
#include "game/ads/max/IAppAppLovinAdAppOpen.h"
#include "game/ads/max/IAppAppLovinAdBanner.h"
#include "game/ads/max/IAppAppLovinAdInterstitial.h"
#include "game/ads/max/IAppAppLovinAdRectangle.h"
#include "game/ads/max/IAppApplovinAdReward.h"
#include "game/ads/max/MaxUnitSupport.h"
#include "sdk/max/MaxTypes.h"

namespace kestrel {

/// The production backend: the ad wrapper's IAdApi over the MAX SDK and its five ad units.
///
/// Init starts the SDK (in development settings only after the device's advertising id has been
/// registered as a test device; without a usable id the app quits with code 0). Once the SDK
/// reports that it is initialised, the units get their ids and the rewarded and interstitial ads
/// start loading; State then becomes Ready, for good. A full-screen request is accepted only while
/// a loaded ad waits, and each accepted request raises exactly one event of its record, after
/// which the next ad is loaded. Every paid impression becomes an ILRDData record. Main thread only.
///
/// A full-screen unit whose retries have all failed rests in LoadError; the per-frame step gives
/// it a fresh load once it has rested there LOAD_ERROR_RECOVERY_SEC of real frame time, so a bad
/// spell of the network does not cost the format for the rest of the run.
class AppLovinMaxManager final : public IAdApi {
 public:
  static constexpr double LOAD_ERROR_RECOVERY_SEC = 30.0;

  AppLovinMaxManager();
  ~AppLovinMaxManager() override;

  SDKStatus State() const override { return _state; }
  void SetState(SDKStatus s) { _state = s; }
  eBannerState BannerState() const override { return _appAdBanner->State(); }
  eRectangleState RectangleState() const override { return _appAdRectangle->State(); }
  eRewardState RewardState() const override { return _appAdReward->State(); }
  eInterstitialState InterstitialState() const override { return _appAdInterstitial->State(); }
  bool IsBannerShowing() const override { return _appAdBanner->IsShow(); }
  bool IsBannerRequestedShow() const override { return _appAdBanner->IsShow(); }
  bool IsRectangleShowing() const override { return _appAdRectangle->IsShow(); }
  bool IsRectangleRequestedShow() const override { return _appAdRectangle->IsShow(); }
  bool IsAppOpenAdShowOnForeground() const override { return _isAppOpenAdShowOnForeground; }
  void SetIsAppOpenAdShowOnForeground(bool value) override { _isAppOpenAdShowOnForeground = value; }

  void Init(std::shared_ptr<AppAdSettingsV2> appAdSettings, std::shared_ptr<UmpController> umpController,
            engine::GameObject* host, std::shared_ptr<ILRDEvents> ilrdEvents) override;
  void Update() override;
  /// Throws NotImplementedError.
  void OpenAdInspector() override;

  bool Async_RequestReward(RewardResultEventsPtr rewardResultEvents) override;
  bool CanRequestReward() override;
  bool IsLoadedReward() override { return _appAdReward->CanShow(); }
  std::optional<AdReward> GetLoadedReward() override { return _appAdReward->GetLoadedReward(); }
  /// Throws NotImplementedError.
  bool Async_RequestImageInterstitial(InterstitialResultEventsPtr interstitialResultEvents) override;
  bool Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents) override;
  bool CanRequestInterstitial() override;
  bool IsLoadedInterstitial() override { return _appAdInterstitial->CanShow(); }
  bool IsLoadedBanner() override { return _appAdBanner->State() == eBannerState::Ready; }
  void ShowBanner(std::optional<AppAdPosition> adPosition) override;
  void HideBanner() override;
  bool IsLoadedRectangle() override { return _appAdRectangle->State() == eRectangleState::Ready; }
  void ShowRectangle(std::optional<PxRectanglePosition> rectanglePosition) override;
  void HideRectangle() override;
  engine::Vector2 GetRectangleSizeOnScreen() override { return _appAdRectangle->GetSizeOnScreen(); }
  void SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr events) override;

  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override { _appAdAppOpenAd->OnApplicationFocus(hasFocus); }

  void AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) override;
  bool IsAvailableConsentForm() override;
  UMPConsentStatus ConsentStatus() override;

  /// The SDK's revenue-paid callback: one ILRDData record per paid impression (a missing record
  /// when the SDK gave no ad info).
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  bool IsImpressionDataReady() const { return _isImpressionDataReady; }

 private:
  void OnSdkInitialized();
  void DevelopmentStart();
  void StartWithAdvertisingId(const std::string& advertisingId);
  void HookRevenue();
  void UnhookRevenue();
  bool RequireReady() const;
  void OnShowOtherAd();

  void OnRewardShowFailed(const std::string& message);
  void OnRewardRewarded();
  void OnRewardSkipped();
  void OnInterstitialClosed();
  void OnInterstitialShowFailed(const std::string& message);

  SDKStatus _state = SDKStatus::None;
  bool _isAppOpenAdShowOnForeground = false;
  std::shared_ptr<AppAdSettingsV2> _settings;
  std::shared_ptr<UmpController> _umpController;
  std::shared_ptr<ILRDEvents> _ILRDEvents;
  std::unique_ptr<IAppAppLovinAdBanner> _appAdBanner;
  std::unique_ptr<IAppAppLovinAdRectangle> _appAdRectangle;
  std::unique_ptr<IAppAppLovinAdInterstitial> _appAdInterstitial;
  std::unique_ptr<IAppApplovinAdReward> _appAdReward;
  std::unique_ptr<IAppAppLovinAdAppOpen> _appAdAppOpenAd;
  std::shared_ptr<AppAdRewardEvents> _appAdRewardEvents;
  std::shared_ptr<AppAdInterstitialEvents> _appAdInterstitialEvents;
  std::shared_ptr<AppAdBannerEvents> _appAdBannerEvents;
  std::shared_ptr<AppAdRectangleEvents> _appAdRectangleEvents;
  std::shared_ptr<AppAdAppOpenAdEvents> _appAdAppOpenAdAdEvents;
  RewardResultEventsPtr _rewardResultEvents;
  InterstitialResultEventsPtr _interstitialResultEvents;
  AppOpenAdResultEventsPtr _appOpenAdResultEvents;
  bool _isImpressionDataReady = false;
  double _rewardLoadErrorS = 0.0;        // real frame time the rewarded unit has rested in LoadError
  double _interstitialLoadErrorS = 0.0;  // the same for the interstitial unit
  max_detail::Subscriptions _initializedSubscription;
  max_detail::Subscriptions _revenueSubscriptions;
  engine::Lifetime _life;  // queued work holds it weakly
};

}  // namespace kestrel
