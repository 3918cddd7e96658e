#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/Vector2.h"
#include "game/ads/AdEnums.h"
#include "game/ads/AdResultEvents.h"
#include "game/ads/AdReward.h"
#include "game/ads/ILRDData.h"
#include "game/ads/PxRectanglePosition.h"
#include "game/ads/UMPConsentStatus.h"
#include "game/ads/UmpAsyncRunner.h"

namespace engine {
class GameObject;
}

namespace kestrel {

class AppAdSettingsV2;
class UmpController;

/// What a backend raises for an operation it does not offer.
class NotImplementedError : public std::logic_error {
 public:
  explicit NotImplementedError(const std::string& what) : std::logic_error(what) {}
};

/// One ad backend behind the ad manager. Every member is called on the main thread.
///
/// Full-screen requests are made only while the manager is Ready and the matching CanRequest…()
/// is true. A request that answers true fires exactly one of its record's events later, on the
/// main thread; one that answers false fires none.
class IAdApi {
 public:
  virtual ~IAdApi() = default;

  /// Polled every frame while the manager is in SDKInit: Ready ends start-up, Error fails it.
  /// Leaves None once Init has run.
  virtual SDKStatus State() const = 0;
  virtual eBannerState BannerState() const = 0;
  virtual eRectangleState RectangleState() const = 0;
  /// Ready (4) means a rewarded ad can be shown now.
  virtual eRewardState RewardState() const = 0;
  virtual eInterstitialState InterstitialState() const = 0;
  /// The still-image interstitial.
  virtual eInterstitialState ImageInterstitialState() const = 0;
  virtual eAppOpenState AppOpenAdState() const = 0;
  virtual bool IsBannerShowing() const = 0;
  /// The game has asked for the banner to be visible.
  virtual bool IsBannerRequestedShow() const = 0;
  virtual bool IsRectangleShowing() const = 0;
  virtual bool IsRectangleRequestedShow() const = 0;
  /// Whether an app-open ad is shown when the app returns to the foreground.
  virtual bool IsAppOpenAdShowOnForeground() const = 0;
  virtual void SetIsAppOpenAdShowOnForeground(bool value) = 0;

  /// Called once, in SDKInit. `host` is the manager's own "Ad" object, on which the backend may
  /// host helper components (valid during the call; keep a Ref to hold on to it). Every paid
  /// impression goes through ILRDEventsHelper::OnRewardSafe(ilrdEvents, record).
  virtual void Init(std::shared_ptr<AppAdSettingsV2> appAdSettings, std::shared_ptr<UmpController> umpController,
                    engine::GameObject* host, std::shared_ptr<ILRDEvents> ilrdEvents) = 0;
  /// Per-frame step, in every manager state, also before Init.
  virtual void Update() = 0;
  virtual void OpenAdInspector() = 0;

  virtual bool Async_RequestReward(RewardResultEventsPtr rewardResultEvents) = 0;
  virtual bool CanRequestReward() = 0;
  virtual bool IsLoadedReward() = 0;
  /// The reward of the loaded ad, or none.
  virtual std::optional<AdReward> GetLoadedReward() = 0;
  virtual bool Async_RequestImageInterstitial(InterstitialResultEventsPtr interstitialResultEvents) = 0;
  virtual bool CanRequestImageInterstitial() = 0;
  virtual bool IsLoadedImageInterstitial() = 0;
  /// True: later exactly one of OnRewarded (shown and closed) or OnFail fires.
  virtual bool Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents) = 0;
  virtual bool CanRequestInterstitial() = 0;
  virtual bool IsLoadedInterstitial() = 0;
  virtual bool IsLoadedBanner() = 0;
  /// An empty position leaves the choice to the backend.
  virtual void ShowBanner(std::optional<AppAdPosition> adPosition) = 0;
  virtual void HideBanner() = 0;
  virtual bool IsLoadedRectangle() = 0;
  virtual void ShowRectangle(std::optional<PxRectanglePosition> rectanglePosition) = 0;
  virtual void HideRectangle() = 0;
  /// (width, height) in screen pixels.
  virtual engine::Vector2 GetRectangleSizeOnScreen() = 0;
  /// The record that receives app-open outcomes from now on.
  virtual void SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr events) = 0;

  /// Teardown: the manager is being destroyed; release ad units and SDK subscriptions.
  virtual void OnDestroy() = 0;
  virtual void OnApplicationFocus(bool hasFocus) = 0;
  virtual void OnApplicationPause(bool pauseStatus) = 0;
  virtual void OnApplicationQuit() = 0;

  /// Shows the consent form to an existing user; the callback receives the outcome.
  virtual void AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) = 0;
  virtual bool IsAvailableConsentForm() = 0;
  virtual UMPConsentStatus ConsentStatus() = 0;
  virtual void ResetConsent() = 0;
};

}  // namespace kestrel
