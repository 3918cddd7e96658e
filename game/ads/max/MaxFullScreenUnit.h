#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/RetryTask.h"
#include "game/ads/max/MaxUnitSupport.h"
#include "sdk/max/MaxTypes.h"

namespace kestrel {

/// The load-ahead state machine every full-screen format of the MAX SDK shares: Init subscribes to
/// the format's callbacks; Load and ReLoad start a load that the retry policy repeats while it
/// fails (State Loading, then Ready or LoadError); a loaded ad older than PRE_LOAD_TIME_OUT_SEC is
/// replaced; Show moves Ready to Showing; a display failure while showing gives ShowError and the
/// record's OnShowFailed through the ad event executor; Dispose drops the subscriptions.
///
/// `Format` names the format: `State` and `Events` (its state enumeration and event record),
/// `NAME` (for the log), `Callbacks(MaxCallbacks&)` (its callback group), `Load(id)` and
/// `Show(id)` (the SDK calls). `Interface` is the unit interface the manager drives. What differs
/// between formats, what a close reports, is `OnClosed`; a format may also step while showing.
/// Main thread only.
template <class Format, class Interface>
class MaxFullScreenUnit : public Interface {
 public:
  using StateType = typename Format::State;
  using Events = typename Format::Events;

  /// Age after which a loaded ad is replaced by a fresh one.
  static constexpr double PRE_LOAD_TIME_OUT_SEC = 3420.0;

  explicit MaxFullScreenUnit(std::unique_ptr<RetryTask> retryTask) : _retryTask(std::move(retryTask)) {
    if (!_retryTask) _retryTask = std::make_unique<RetryTask>();
  }

  StateType State() const override { return _state; }
  bool CanShow() const override { return _state == StateType::Ready; }

  bool Init() override {
    if (_state != StateType::None) return false;
    _state = StateType::Inited;
    RegisterHandlers();
    return true;
  }

  bool Load(const std::string& adUnitId, std::shared_ptr<Events> events) override {
    if (_state == StateType::None || _state == StateType::Loading || _state == StateType::Dispose) return false;
    _adUnitId = adUnitId;
    _events = std::move(events);
    StartLoad();
    return true;
  }

  bool ReLoad() override {
    switch (_state) {
      case StateType::None:
      case StateType::Inited:
      case StateType::Loading:
      case StateType::Dispose: return false;
      default: StartLoad(); return true;
    }
  }

  bool Show() override {
    if (_state != StateType::Ready) return false;
    OnShowStarting();
    _state = StateType::Showing;
    Format::Show(_adUnitId);
    return true;
  }

  void Update() override {
    if (_state == StateType::None || _state == StateType::Dispose) return;
    _retryTask->Update();
    if (StepWhileShowing()) return;
    if (_state == StateType::Ready && IsPreLoadTimeOut()) StartLoad();
  }

  void Dispose() override {
    if (_state == StateType::None || _state == StateType::Dispose) return;
    _state = StateType::Dispose;
    _subscriptions.RemoveAll();
  }

  bool IsPreLoadTimeOut() const { return max_detail::UtcNowSeconds() - _loadTime > PRE_LOAD_TIME_OUT_SEC; }
  const RetryTask& retry_task() const { return *_retryTask; }

 protected:
  /// Before Showing is entered.
  virtual void OnShowStarting() {}
  /// The ad was closed (the SDK's hidden callback).
  virtual void OnClosed() = 0;
  /// A step of the frame's Update while an ad shows; true when it took the frame.
  virtual bool StepWhileShowing() { return false; }
  /// A display failure while showing, before the state becomes ShowError.
  virtual void OnShowFailedWhileShowing() {}
  /// Subscriptions of the format beyond the shared ones (made after them).
  virtual void RegisterMoreHandlers() {}

  StateType _state = StateType::None;
  std::string _adUnitId;
  std::shared_ptr<Events> _events;
  sdk::max::AdInfoPtr _lastAvailableAdInfo;
  max_detail::Subscriptions _subscriptions;

 private:
  void RegisterHandlers() {
    using sdk::max::AdInfoPtr;
    using sdk::max::MaxCallbacks;
    auto& s = _subscriptions;
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdLoadedEvent; },
        [this](const std::string& id, const AdInfoPtr& info) { OnAdLoaded(id, info); });
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdLoadFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo&) { OnAdLoadFailed(id); });
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdDisplayedEvent; },
        [](const std::string&, const AdInfoPtr&) {});
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdClickedEvent; },
        [this](const std::string& id, const AdInfoPtr&) { OnAdClicked(id); });
    // Revenue is taken by the manager's own hook.
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdRevenuePaidEvent; },
        [](const std::string&, const AdInfoPtr&) {});
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdHiddenEvent; },
        [this](const std::string& id, const AdInfoPtr&) { OnAdHidden(id); });
    s.Add(
        [](MaxCallbacks & c) -> auto& { return Format::Callbacks(c).OnAdDisplayFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& e, const AdInfoPtr&) { OnAdDisplayFailed(id, e); });
    RegisterMoreHandlers();
  }

  void StartLoad() {
    _state = StateType::Loading;
    _retryTask->Run([this](RetryTask::Completion done) { LoadTask(std::move(done)); },
                    [this](RetryTask::TaskResult r) { OnCompleteLoadTask(r); }, RetryPolicy::AD_LOAD);
    _loadTime = max_detail::UtcNowSeconds();
  }

  void LoadTask(RetryTask::Completion on_complete) {
    _retryLoadResultCallback = std::move(on_complete);
    Format::Load(_adUnitId);
  }

  void OnCompleteLoadTask(RetryTask::TaskResult result) {
    _retryLoadResultCallback = nullptr;
    _state = result == RetryTask::TaskResult::Success ? StateType::Ready : StateType::LoadError;
  }

  void OnAdLoaded(const std::string& id, const sdk::max::AdInfoPtr& info) {
    if (id != _adUnitId) return;
    _lastAvailableAdInfo = info;
    if (_retryLoadResultCallback) _retryLoadResultCallback(RetryTask::TaskResult::Success);
  }

  void OnAdLoadFailed(const std::string& id) {
    if (id != _adUnitId) return;
    _lastAvailableAdInfo = nullptr;
    if (_retryLoadResultCallback) _retryLoadResultCallback(RetryTask::TaskResult::Failed);
  }

  void OnAdClicked(const std::string& id) {
    if (id != _adUnitId) return;
    engine::Log::Info(std::string(Format::NAME) + " ad was clicked.");
  }

  void OnAdHidden(const std::string& id) {
    if (id != _adUnitId) return;
    engine::Log::Info(std::string(Format::NAME) + " ad full screen content closed.");
    OnClosed();
  }

  void OnAdDisplayFailed(const std::string& id, const sdk::max::ErrorInfo& error) {
    if (id != _adUnitId) return;
    engine::Log::Info(std::string(Format::NAME) + " ad full screen content failed.");
    if (_state != StateType::Showing) return;
    OnShowFailedWhileShowing();
    _state = StateType::ShowError;
    AdEventExecutor::ExecuteInUpdate(
        [events = _events, message = error.Message] {
          if (events) events->OnShowFailed.Invoke(message);
        },
        0);
  }

  std::unique_ptr<RetryTask> _retryTask;
  RetryTask::Completion _retryLoadResultCallback;
  double _loadTime = 0.0;
};

}  // namespace kestrel
