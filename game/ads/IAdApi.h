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

// The formats a backend may offer, one interface each. Every default reports "not offered": the
// state is None, nothing is loaded or showing, requests and checks answer false, there is no
// reward and no size, and shows, hides and setters do nothing. A backend overrides the formats it
// offers and nothing else.

class IBannerAds {
 public:
  virtual ~IBannerAds() = default;
  virtual eBannerState BannerState() const { return eBannerState::None; }
  virtual bool IsBannerShowing() const { return false; }
  /// The game has asked for the banner to be visible.
  virtual bool IsBannerRequestedShow() const { return false; }
  virtual bool IsLoadedBanner() { return false; }
  /// An empty position leaves the choice to the backend.
  virtual void ShowBanner(std::optional<AppAdPosition> /*adPosition*/) {}
  virtual void HideBanner() {}
};

class IRectangleAds {
 public:
  virtual ~IRectangleAds() = default;
  virtual eRectangleState RectangleState() const { return eRectangleState::None; }
  virtual bool IsRectangleShowing() const { return false; }
  virtual bool IsRectangleRequestedShow() const { return false; }
  virtual bool IsLoadedRectangle() { return false; }
  virtual void ShowRectangle(std::optional<PxRectanglePosition> /*rectanglePosition*/) {}
  virtual void HideRectangle() {}
  /// (width, height) in screen pixels.
  virtual engine::Vector2 GetRectangleSizeOnScreen() { return engine::Vector2{0.0f, 0.0f}; }
};

class IRewardAds {
 public:
  virtual ~IRewardAds() = default;
  /// Ready (4) means a rewarded ad can be shown now.
  virtual eRewardState RewardState() const { return eRewardState::None; }
  virtual bool Async_RequestReward(RewardResultEventsPtr /*rewardResultEvents*/) { return false; }
  virtual bool CanRequestReward() { return false; }
  virtual bool IsLoadedReward() { return false; }
  /// The reward of the loaded ad, or none.
  virtual std::optional<AdReward> GetLoadedReward() { return std::nullopt; }
};

class IInterstitialAds {
 public:
  virtual ~IInterstitialAds() = default;
  virtual eInterstitialState InterstitialState() const { return eInterstitialState::None; }
  /// True: later exactly one of OnRewarded (shown and closed) or OnFail fires.
  virtual bool Async_RequestInterstitial(InterstitialResultEventsPtr /*interstitialResultEvents*/) { return false; }
  virtual bool CanRequestInterstitial() { return false; }
  virtual bool IsLoadedInterstitial() { return false; }
};

/// The still-image interstitial.
class IImageInterstitialAds {
 public:
  virtual ~IImageInterstitialAds() = default;
  virtual eInterstitialState ImageInterstitialState() const { return eInterstitialState::None; }
  virtual bool Async_RequestImageInterstitial(InterstitialResultEventsPtr /*interstitialResultEvents*/) {
    return false;
  }
  virtual bool CanRequestImageInterstitial() { return false; }
  virtual bool IsLoadedImageInterstitial() { return false; }
};

class IAppOpenAds {
 public:
  virtual ~IAppOpenAds() = default;
  virtual eAppOpenState AppOpenAdState() const { return eAppOpenState::None; }
  /// Whether an app-open ad is shown when the app returns to the foreground.
  virtual bool IsAppOpenAdShowOnForeground() const { return false; }
  virtual void SetIsAppOpenAdShowOnForeground(bool /*value*/) {}
  /// The record that receives app-open outcomes from now on.
  virtual void SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr /*events*/) {}
};

/// The consent form. Not offered: no form is available and the callback is told the form could not
/// be loaded, at once.
class IConsentForms {
 public:
  virtual ~IConsentForms() = default;
  /// Shows the consent form to an existing user; the callback receives the outcome.
  virtual void AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) {
    if (callback) callback(UmpAsyncRunner::FormResult::LoadError);
  }
  virtual bool IsAvailableConsentForm() { return false; }
  virtual UMPConsentStatus ConsentStatus() { return UMPConsentStatus::Unknown; }
  virtual void ResetConsent() {}
};

/// One ad backend behind the ad manager: its life cycle here, its formats in the interfaces above.
/// Every member is called on the main thread.
///
/// Full-screen requests are made only while the manager is Ready and the matching CanRequest…()
/// is true. A request that answers true fires exactly one of its record's events later, on the
/// main thread; one that answers false fires none.
class IAdApi : public IBannerAds,
               public IRectangleAds,
               public IRewardAds,
               public IInterstitialAds,
               public IImageInterstitialAds,
               public IAppOpenAds,
               public IConsentForms {
 public:
  ~IAdApi() override = default;

  /// Polled every frame while the manager is in SDKInit: Ready ends start-up, Error fails it.
  /// Leaves None once Init has run.
  virtual SDKStatus State() const = 0;

  /// Called once, in SDKInit. `host` is the manager's own "Ad" object, on which the backend may
  /// host helper components (valid during the call; keep a Ref to hold on to it). Every paid
  /// impression goes through ILRDEventsHelper::OnRewardSafe(ilrdEvents, record).
  virtual void Init(std::shared_ptr<AppAdSettingsV2> appAdSettings, std::shared_ptr<UmpController> umpController,
                    engine::GameObject* host, std::shared_ptr<ILRDEvents> ilrdEvents) = 0;
  /// Per-frame step, in every manager state, also before Init.
  virtual void Update() {}
  /// The SDK's own debugging screen; not offered by default (nothing happens).
  virtual void OpenAdInspector() {}

  /// Teardown: the manager is being destroyed; release ad units and SDK subscriptions.
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*pauseStatus*/) {}
  virtual void OnApplicationQuit() {}
};

}  // namespace kestrel
