#pragma once
#include <memory>

#include "game/ads/max/IAppAppLovinAdInterstitial.h"
#include "game/ads/max/MaxFullScreenUnit.h"
#include "sdk/max/MaxSdk.h"

namespace kestrel {

/// The interstitial format of the MAX SDK, for MaxFullScreenUnit.
struct MaxInterstitialFormat {
  using State = eInterstitialState;
  using Events = AppAdInterstitialEvents;
  static constexpr const char* NAME = "Interstitial";
  static sdk::max::FullScreenCallbacks& Callbacks(sdk::max::MaxCallbacks& c) { return c.Interstitial; }
  static void Load(const std::string& id) { sdk::max::MaxSdk::LoadInterstitial(id); }
  static void Show(const std::string& id) { sdk::max::MaxSdk::ShowInterstitial(id, "", ""); }
};

/// An interstitial of the MAX SDK: loads ahead with retries and reports the close at once
/// (OnRewarded of its event record) or a display failure (OnShowFailed), through the ad event
/// executor. Load outcomes show only in State. Main thread only.
class AppApplovinAdInterstitial final : public MaxFullScreenUnit<MaxInterstitialFormat, IAppAppLovinAdInterstitial> {
 public:
  explicit AppApplovinAdInterstitial(std::unique_ptr<RetryTask> retryTask) : MaxFullScreenUnit(std::move(retryTask)) {}

 private:
  void OnClosed() override;
};

}  // namespace kestrel
