#include "game/ads/max/AppApplovinAdReward.h"

#include "engine/core/Log.h"
#include "game/ads/AdEventExecutor.h"
#include "sdk/max/MaxSdk.h"

namespace kestrel {

using sdk::max::AdInfoPtr;
using sdk::max::MaxCallbacks;

AppApplovinAdReward::AppApplovinAdReward(std::unique_ptr<RetryTask> retryTask) : _retryTask(std::move(retryTask)) {
  if (!_retryTask) _retryTask = std::make_unique<RetryTask>();
}

AppApplovinAdReward::~AppApplovinAdReward() = default;

bool AppApplovinAdReward::Init() {
  if (State_ != eRewardState::None) return false;
  State_ = eRewardState::Inited;
  RegisterHandlers();
  return true;
}

void AppApplovinAdReward::RegisterHandlers() {
  auto& s = subscriptions_;
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdLoadedEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdLoaded(id, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdLoadFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& e) { OnAdLoadFailed(id, e); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdDisplayedEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdDisplayed(id, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdClickedEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdClicked(id, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdRevenuePaidEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdRevenuePaid(id, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdHiddenEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdHidden(id, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdDisplayFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& e, const AdInfoPtr& info) { OnAdDisplayFailed(id, e, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Rewarded.OnAdReceivedRewardEvent; },
        [this](const std::string& id, const sdk::max::Reward& r, const AdInfoPtr& info) { OnAdReceivedReward(id, r, info); });
}

std::optional<AdReward> AppApplovinAdReward::GetLoadedReward() {
  if (!_lastAvailableAdInfo) return std::nullopt;
  return AdReward{"USD", _lastAvailableAdInfo->Revenue};
}

bool AppApplovinAdReward::Load(const std::string& adUnitId, std::shared_ptr<AppAdRewardEvents> events) {
  if (State_ == eRewardState::None || State_ == eRewardState::Loading || State_ == eRewardState::Dispose) return false;
  _adUnitId = adUnitId;
  _events = std::move(events);
  _Load();
  return true;
}

bool AppApplovinAdReward::ReLoad() {
  switch (State_) {
    case eRewardState::None:
    case eRewardState::Inited:
    case eRewardState::Loading:
    case eRewardState::Dispose:
      return false;
    default:
      _Load();
      return true;
  }
}

void AppApplovinAdReward::_Load() {
  State_ = eRewardState::Loading;
  _retryTask->Run([this](RetryTask::Completion done) { LoadTask(std::move(done)); },
                  [this](RetryTask::TaskResult r) { OnCompleteLoadTask(r); }, 3, 1, 0, 120);
  _loadTime = max_detail::UtcNowSeconds();
}

void AppApplovinAdReward::LoadTask(RetryTask::Completion onComplete) {
  _retryLoadResultCallback = std::move(onComplete);
  sdk::max::MaxSdk::LoadRewardedAd(_adUnitId);
}

void AppApplovinAdReward::OnCompleteLoadTask(RetryTask::TaskResult result) {
  _retryLoadResultCallback = nullptr;
  State_ = result == RetryTask::TaskResult::Success ? eRewardState::Ready : eRewardState::LoadError;
}

bool AppApplovinAdReward::Show() {
  if (State_ != eRewardState::Ready) return false;
  _isResultRewarded = false;
  State_ = eRewardState::Showing;
  _waitingResult = false;
  sdk::max::MaxSdk::ShowRewardedAd(_adUnitId, "", "");
  return true;
}

bool AppApplovinAdReward::IsPreLoadTimeOut() const { return max_detail::UtcNowSeconds() - _loadTime > kPreLoadTimeOutSec; }

void AppApplovinAdReward::Update() {
  if (State_ == eRewardState::None || State_ == eRewardState::Dispose) return;
  _retryTask->Update();
  if (State_ == eRewardState::Showing && _waitingResult) {
    if (++_waitCount > WaitMax) OnResult();
  } else if (State_ == eRewardState::Ready && IsPreLoadTimeOut()) {
    _Load();
  }
}

void AppApplovinAdReward::OnResult() {
  _waitingResult = false;
  _waitCount = 0;
  const bool rewarded = _isResultRewarded;
  _isResultRewarded = false;
  AdEventExecutor::ExecuteInUpdate(
      [events = _events, rewarded] {
        if (!events) return;
        if (rewarded) events->OnRewarded.Invoke();
        else events->OnSkipped.Invoke();
      },
      0);
}

void AppApplovinAdReward::Dispose() {
  if (State_ == eRewardState::None || State_ == eRewardState::Dispose) return;
  State_ = eRewardState::Dispose;
  subscriptions_.RemoveAll();
}

void AppApplovinAdReward::OnAdLoaded(const std::string& adUnitId, const AdInfoPtr& adInfo) {
  if (adUnitId != _adUnitId) return;
  _lastAvailableAdInfo = adInfo;
  if (_retryLoadResultCallback) _retryLoadResultCallback(RetryTask::TaskResult::Success);
}

void AppApplovinAdReward::OnAdLoadFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& /*error*/) {
  if (adUnitId != _adUnitId) return;
  _lastAvailableAdInfo = nullptr;
  if (_retryLoadResultCallback) _retryLoadResultCallback(RetryTask::TaskResult::Failed);
}

void AppApplovinAdReward::OnAdDisplayed(const std::string& /*adUnitId*/, const AdInfoPtr& /*adInfo*/) {}

void AppApplovinAdReward::OnAdClicked(const std::string& adUnitId, const AdInfoPtr& /*adInfo*/) {
  if (adUnitId != _adUnitId) return;
  engine::Log::Info("Rewarded ad was clicked.");
}

void AppApplovinAdReward::OnAdRevenuePaid(const std::string& /*adUnitId*/, const AdInfoPtr& /*adInfo*/) {}

void AppApplovinAdReward::OnAdHidden(const std::string& adUnitId, const AdInfoPtr& /*adInfo*/) {
  if (adUnitId != _adUnitId) return;
  engine::Log::Info("Rewarded ad full screen content closed.");
  if (State_ == eRewardState::Showing) _waitingResult = true;
}

void AppApplovinAdReward::OnAdDisplayFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& error,
                                            const AdInfoPtr& /*adInfo*/) {
  if (adUnitId != _adUnitId) return;
  engine::Log::Info("Rewarded ad full screen content failed.");
  if (State_ != eRewardState::Showing) return;
  _waitingResult = false;
  _waitCount = 0;
  State_ = eRewardState::ShowError;
  AdEventExecutor::ExecuteInUpdate(
      [events = _events, message = error.Message] {
        if (events) events->OnShowFailed.Invoke(message);
      },
      0);
}

void AppApplovinAdReward::OnAdReceivedReward(const std::string& adUnitId, const sdk::max::Reward& /*reward*/,
                                             const AdInfoPtr& /*adInfo*/) {
  if (adUnitId != _adUnitId) return;
  if (State_ == eRewardState::Showing) _isResultRewarded = true;
}

}  // namespace kestrel
