#include "game/ads/max/AppApplovinAdInterstitial.h"

#include "engine/core/Log.h"
#include "game/ads/AdEventExecutor.h"
#include "sdk/max/MaxSdk.h"

namespace kestrel {

using sdk::max::AdInfoPtr;
using sdk::max::MaxCallbacks;

AppApplovinAdInterstitial::AppApplovinAdInterstitial(std::unique_ptr<RetryTask> retryTask) : _retryTask(std::move(retryTask)) {
  if (!_retryTask) _retryTask = std::make_unique<RetryTask>();
}

AppApplovinAdInterstitial::~AppApplovinAdInterstitial() = default;

bool AppApplovinAdInterstitial::Init() {
  if (State_ != eInterstitialState::None) return false;
  State_ = eInterstitialState::Inited;
  RegisterHandlers();
  return true;
}

void AppApplovinAdInterstitial::RegisterHandlers() {
  auto& s = subscriptions_;
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdLoadedEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdLoaded(id, info); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdLoadFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& e) { OnAdLoadFailed(id, e); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdDisplayedEvent; },
        [](const std::string&, const AdInfoPtr&) {});
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdClickedEvent; },
        [this](const std::string& id, const AdInfoPtr&) { OnAdClicked(id); });
  // Revenue is taken by the manager's own hook.
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdRevenuePaidEvent; },
        [](const std::string&, const AdInfoPtr&) {});
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdHiddenEvent; },
        [this](const std::string& id, const AdInfoPtr&) { OnAdHidden(id); });
  s.Add([](MaxCallbacks& c) -> auto& { return c.Interstitial.OnAdDisplayFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& e, const AdInfoPtr&) { OnAdDisplayFailed(id, e); });
}

bool AppApplovinAdInterstitial::Load(const std::string& adUnitId, std::shared_ptr<AppAdInterstitialEvents> events) {
  if (State_ == eInterstitialState::None || State_ == eInterstitialState::Loading || State_ == eInterstitialState::Dispose)
    return false;
  _adUnitId = adUnitId;
  _events = std::move(events);
  _Load();
  return true;
}

bool AppApplovinAdInterstitial::ReLoad() {
  switch (State_) {
    case eInterstitialState::None:
    case eInterstitialState::Inited:
    case eInterstitialState::Loading:
    case eInterstitialState::Dispose:
      return false;
    default:
      _Load();
      return true;
  }
}

void AppApplovinAdInterstitial::_Load() {
  State_ = eInterstitialState::Loading;
  _retryTask->Run([this](RetryTask::Completion done) { LoadTask(std::move(done)); },
                  [this](RetryTask::TaskResult r) { OnCompleteLoadTask(r); }, 3, 1, 0, 120);
  _loadTime = max_detail::UtcNowSeconds();
}

void AppApplovinAdInterstitial::LoadTask(RetryTask::Completion onComplete) {
  _retryLoadResultCallback = std::move(onComplete);
  sdk::max::MaxSdk::LoadInterstitial(_adUnitId);
}

void AppApplovinAdInterstitial::OnCompleteLoadTask(RetryTask::TaskResult result) {
  _retryLoadResultCallback = nullptr;
  State_ = result == RetryTask::TaskResult::Success ? eInterstitialState::Ready : eInterstitialState::LoadError;
}

bool AppApplovinAdInterstitial::Show() {
  if (State_ != eInterstitialState::Ready) return false;
  State_ = eInterstitialState::Showing;
  sdk::max::MaxSdk::ShowInterstitial(_adUnitId, "", "");
  return true;
}

bool AppApplovinAdInterstitial::IsPreLoadTimeOut() const {
  return max_detail::UtcNowSeconds() - _loadTime > kPreLoadTimeOutSec;
}

void AppApplovinAdInterstitial::Update() {
  if (State_ == eInterstitialState::None || State_ == eInterstitialState::Dispose) return;
  _retryTask->Update();
  if (State_ == eInterstitialState::Ready && IsPreLoadTimeOut()) _Load();
}

void AppApplovinAdInterstitial::Dispose() {
  if (State_ == eInterstitialState::None || State_ == eInterstitialState::Dispose) return;
  State_ = eInterstitialState::Dispose;
  subscriptions_.RemoveAll();
}

void AppApplovinAdInterstitial::OnAdLoaded(const std::string& adUnitId, const AdInfoPtr& adInfo) {
  if (adUnitId != _adUnitId) return;
  _lastAvailableAdInfo = adInfo;
  if (_retryLoadResultCallback) _retryLoadResultCallback(RetryTask::TaskResult::Success);
}

void AppApplovinAdInterstitial::OnAdLoadFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& /*error*/) {
  if (adUnitId != _adUnitId) return;
  _lastAvailableAdInfo = nullptr;
  if (_retryLoadResultCallback) _retryLoadResultCallback(RetryTask::TaskResult::Failed);
}

void AppApplovinAdInterstitial::OnAdClicked(const std::string& adUnitId) {
  if (adUnitId != _adUnitId) return;
  engine::Log::Info("Interstitial ad was clicked.");
}

void AppApplovinAdInterstitial::OnAdHidden(const std::string& adUnitId) {
  if (adUnitId != _adUnitId) return;
  engine::Log::Info("Interstitial ad full screen content closed.");
  AdEventExecutor::ExecuteInUpdate(
      [events = _events] {
        if (events) events->OnRewarded.Invoke();
      },
      0);
}

void AppApplovinAdInterstitial::OnAdDisplayFailed(const std::string& adUnitId, const sdk::max::ErrorInfo& error) {
  if (adUnitId != _adUnitId) return;
  engine::Log::Info("Interstitial ad full screen content failed.");
  if (State_ != eInterstitialState::Showing) return;
  State_ = eInterstitialState::ShowError;
  AdEventExecutor::ExecuteInUpdate(
      [events = _events, message = error.Message] {
        if (events) events->OnShowFailed.Invoke(message);
      },
      0);
}

}  // namespace kestrel
