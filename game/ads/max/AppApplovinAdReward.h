#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/ads/RetryTask.h"
#include "game/ads/max/IAppApplovinAdReward.h"
#include "game/ads/max/MaxUnitSupport.h"
#include "sdk/max/MaxTypes.h"

namespace kestrel {

/// A rewarded ad of the MAX SDK: loads ahead with retries, shows, and reports the outcome of a
/// show 61 frames after the ad was closed, so a reward callback that comes after the hidden
/// callback still counts. Loads never raise the event record's OnLoaded/OnLoadFailed: their
/// outcome shows only in State (Ready or LoadError). Events for the manager go through the ad
/// event executor. Main thread only.
class AppApplovinAdReward final : public IAppApplovinAdReward {
 public:
  /// Frames counted after the close before the outcome is reported.
  static constexpr int WaitMax = 60;
  /// Age after which a loaded ad is replaced by a fresh one.
  static constexpr double kPreLoadTimeOutSec = 3420.0;

  explicit AppApplovinAdReward(std::unique_ptr<RetryTask> retryTask);
  ~AppApplovinAdReward() override;

  eRewardState State() const override { return State_; }
  bool CanShow() const override { return State_ == eRewardState::Ready; }
  bool Init() override;
  std::optional<AdReward> GetLoadedReward() override;
  bool Load(const std::string& adUnitId, std::shared_ptr<AppAdRewardEvents> events) override;
  bool ReLoad() override;
  bool Show() override;
  void Update() override;
  void Dispose() override;

  bool IsPreLoadTimeOut() const;
  const RetryTask& retry_task() const { return *_retryTask; }

 private:
  void _Load();
  void LoadTask(RetryTask::Completion onComplete);
  void OnCompleteLoadTask(RetryTask::TaskResult result);
  void RegisterHandlers();
  void OnResult();

  void OnAdLoaded(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  void OnAdLoadFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& error);
  void OnAdDisplayed(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  void OnAdClicked(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  void OnAdRevenuePaid(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  void OnAdHidden(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  void OnAdDisplayFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& error, const sdk::max::AdInfoPtr& adInfo);
  void OnAdReceivedReward(const std::string& adUnitId, const sdk::max::Reward& reward, const sdk::max::AdInfoPtr& adInfo);

  eRewardState State_ = eRewardState::None;
  std::string _adUnitId;
  std::shared_ptr<AppAdRewardEvents> _events;
  sdk::max::AdInfoPtr _lastAvailableAdInfo;
  std::unique_ptr<RetryTask> _retryTask;
  std::function<void(RetryTask::TaskResult)> _retryLoadResultCallback;
  double _loadTime = 0.0;
  bool _waitingResult = false;
  std::int32_t _waitCount = 0;
  bool _isResultRewarded = false;
  max_detail::Subscriptions subscriptions_;
};

}  // namespace kestrel
