#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/ads/RetryTask.h"
#include "game/ads/max/IAppAppLovinAdInterstitial.h"
#include "game/ads/max/MaxUnitSupport.h"
#include "sdk/max/MaxTypes.h"

namespace kestrel {

/// An interstitial of the MAX SDK: loads ahead with retries and reports the close at once
/// (OnRewarded of its event record) or a display failure (OnShowFailed), through the ad event
/// executor. Load outcomes show only in State. Main thread only.
class AppApplovinAdInterstitial final : public IAppAppLovinAdInterstitial {
 public:
  static constexpr double kPreLoadTimeOutSec = 3420.0;

  explicit AppApplovinAdInterstitial(std::unique_ptr<RetryTask> retryTask);
  ~AppApplovinAdInterstitial() override;

  eInterstitialState State() const override { return State_; }
  bool CanShow() const override { return State_ == eInterstitialState::Ready; }
  bool Init() override;
  bool Load(const std::string& adUnitId, std::shared_ptr<AppAdInterstitialEvents> events) override;
  bool ReLoad() override;
  bool Show() override;
  void Update() override;
  void Dispose() override;

  bool IsPreLoadTimeOut() const;

 private:
  void _Load();
  void LoadTask(RetryTask::Completion onComplete);
  void OnCompleteLoadTask(RetryTask::TaskResult result);
  void RegisterHandlers();

  void OnAdLoaded(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo);
  void OnAdLoadFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& error);
  void OnAdClicked(const std::string& adUnitId);
  void OnAdHidden(const std::string& adUnitId);
  void OnAdDisplayFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& error);

  eInterstitialState State_ = eInterstitialState::None;
  std::string _adUnitId;
  std::shared_ptr<AppAdInterstitialEvents> _events;
  sdk::max::AdInfoPtr _lastAvailableAdInfo;
  std::unique_ptr<RetryTask> _retryTask;
  std::function<void(RetryTask::TaskResult)> _retryLoadResultCallback;
  double _loadTime = 0.0;
  max_detail::Subscriptions subscriptions_;
};

}  // namespace kestrel
