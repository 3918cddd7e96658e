#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "game/ads/max/IAppApplovinAdReward.h"
#include "game/ads/max/MaxFullScreenUnit.h"
#include "sdk/max/MaxSdk.h"

namespace kestrel {

/// The rewarded format of the MAX SDK, for MaxFullScreenUnit.
struct MaxRewardedFormat {
  using State = eRewardState;
  using Events = AppAdRewardEvents;
  static constexpr const char* NAME = "Rewarded";
  static sdk::max::RewardedCallbacks& Callbacks(sdk::max::MaxCallbacks& c) { return c.Rewarded; }
  static void Load(const std::string& id) { sdk::max::MaxSdk::LoadRewardedAd(id); }
  static void Show(const std::string& id) { sdk::max::MaxSdk::ShowRewardedAd(id, "", ""); }
};

/// A rewarded ad of the MAX SDK: loads ahead with retries, shows, and reports the outcome of a
/// show 61 frames after the ad was closed, so a reward callback that comes after the hidden
/// callback still counts. Loads never raise the event record's OnLoaded/OnLoadFailed: their
/// outcome shows only in State (Ready or LoadError). Events for the manager go through the ad
/// event executor. Main thread only.
class AppApplovinAdReward final : public MaxFullScreenUnit<MaxRewardedFormat, IAppApplovinAdReward> {
 public:
  /// Frames counted after the close before the outcome is reported.
  static constexpr int WaitMax = 60;

  explicit AppApplovinAdReward(std::unique_ptr<RetryTask> retryTask) : MaxFullScreenUnit(std::move(retryTask)) {}

  std::optional<AdReward> GetLoadedReward() override;

 private:
  void OnShowStarting() override;
  void OnClosed() override;
  bool StepWhileShowing() override;
  void OnShowFailedWhileShowing() override;
  void RegisterMoreHandlers() override;
  void OnResult();

  bool _waitingResult = false;
  std::int32_t _waitCount = 0;
  bool _isResultRewarded = false;
};

}  // namespace kestrel
