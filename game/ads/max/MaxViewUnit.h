#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/max/MaxUnitSupport.h"
#include "sdk/max/MaxSdk.h"

namespace kestrel::max_detail {

/// What the banner and the rectangle units share: a view created on its first show, on a show
/// at another position and once it is older than 57 minutes; Ready as soon as it is created. A
/// view that was showing when the per-frame step re-creates it is shown again (a new view starts
/// hidden, and a hidden banner earns nothing).
/// The SDK's view callbacks only log and raise events (through the ad event executor, except the
/// click's plain callback, which runs inside the SDK callback). `State` is eBannerState or
/// eRectangleState (same values), `Events` the matching event record.
template <class State, class Events>
class MaxViewUnit {
 public:
  static constexpr double kPreLoadTimeOutSec = 3420.0;

  MaxViewUnit(sdk::max::ViewKind kind, const char* label, sdk::max::BannerPosition initialPosition)
      : kind_(kind), label_(label), _adPosition(initialPosition) {}
  ~MaxViewUnit() = default;
  MaxViewUnit(const MaxViewUnit&) = delete;
  MaxViewUnit& operator=(const MaxViewUnit&) = delete;

  State state() const { return state_; }
  bool is_show() const { return is_show_; }
  bool IsPreLoadTimeOut() const { return UtcNowSeconds() - _loadTime > kPreLoadTimeOutSec; }
  sdk::max::BannerPosition position() const { return _adPosition; }
  const std::string& ad_unit_id() const { return _adUnitId; }

  bool Init() {
    if (state_ != State::None) return false;
    state_ = State::Inited;
    Subscribe();
    return true;
  }

  void SetUp(const std::string& adUnitId, std::shared_ptr<Events> events) {
    if (state_ == State::None || state_ == State::Loading || state_ == State::Dispose) return;
    _adUnitId = adUnitId;
    _events = std::move(events);
  }

  void Show(std::optional<sdk::max::BannerPosition> adPosition) {
    if (state_ == State::None || state_ == State::Dispose) return;
    bool moved = false;
    if (adPosition) {
      moved = *adPosition != _adPosition;
      _adPosition = *adPosition;
    }
    is_show_ = true;
    bool create = false;
    if (state_ == State::Inited || state_ == State::LoadError)
      create = true;
    else if (state_ == State::Ready)
      create = IsPreLoadTimeOut() || moved;
    if (create) _Load(_adPosition);
    if (state_ == State::Ready) SdkShow();
  }

  void Hide() {
    if (state_ == State::None || state_ == State::Dispose) return;
    is_show_ = false;
    if (state_ == State::Ready) SdkHide();
  }

  void Update() {
    if (state_ != State::Ready || !IsPreLoadTimeOut()) return;
    _Load(_adPosition);
    if (is_show_) SdkShow();
  }

  void Dispose() {
    SdkDestroy();
    state_ = State::Dispose;
    subscriptions_.RemoveAll();
  }

 private:
  bool IsMRec() const { return kind_ == sdk::max::ViewKind::MRec; }

  void _Load(sdk::max::BannerPosition adPosition) {
    state_ = State::Loading;
    _loadTime = UtcNowSeconds();
    _adPosition = adPosition;
    SdkDestroy();
    if (IsMRec())
      sdk::max::MaxSdk::CreateMRec(_adUnitId, adPosition);
    else
      sdk::max::MaxSdk::CreateBanner(_adUnitId, adPosition);
    state_ = State::Ready;
  }
  void SdkDestroy() {
    if (IsMRec())
      sdk::max::MaxSdk::DestroyMRec(_adUnitId);
    else
      sdk::max::MaxSdk::DestroyBanner(_adUnitId);
  }
  void SdkShow() {
    if (IsMRec())
      sdk::max::MaxSdk::ShowMRec(_adUnitId);
    else
      sdk::max::MaxSdk::ShowBanner(_adUnitId);
  }
  void SdkHide() {
    if (IsMRec())
      sdk::max::MaxSdk::HideMRec(_adUnitId);
    else
      sdk::max::MaxSdk::HideBanner(_adUnitId);
  }

  /// Queues `raise(events)` on the ad event executor; it runs only if the record still exists.
  template <class F>
  void Queue(F raise) {
    AdEventExecutor::ExecuteInUpdate(
        [events = _events, raise] {
          if (events) raise(*events);
        },
        0);
  }

  void Subscribe() {
    using sdk::max::AdInfoPtr;
    using sdk::max::MaxCallbacks;
    auto group = [mrec = IsMRec()](MaxCallbacks& c) -> sdk::max::AdViewCallbacks& { return mrec ? c.MRec : c.Banner; };
    auto& s = subscriptions_;
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdLoadedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id != _adUnitId) return;
          engine::Log::Info(label_ + " HandleAdLoaded event received");
          Queue([](Events& e) { e.OnLoaded.Invoke(); });
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdLoadFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& error) {
          if (id != _adUnitId) return;
          const std::string text = sdk::max::ErrorCodeName(error.Code) + error.Message;
          engine::Log::Info(label_ + " HandleFailedToReceiveAd event received with message: " + text);
          Queue([text](Events& e) { e.OnLoadFailed.Invoke(text); });
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdClickedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id != _adUnitId) return;
          engine::Log::Info(label_ + " HandleAdClicked event received");
          if (_events && _events->OnAdContentOpenedNoSafe) _events->OnAdContentOpenedNoSafe();
          Queue([](Events& e) { e.OnAdContentOpened.Invoke(); });
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdRevenuePaidEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id == _adUnitId) engine::Log::Info(label_ + " HandleAdRevenuePaid event received");
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdExpandedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id == _adUnitId) engine::Log::Info(label_ + " HandleAdExpanded event received");
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdCollapsedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id == _adUnitId) engine::Log::Info(label_ + " HandleAdCollapsed event received");
        });
  }

  sdk::max::ViewKind kind_;
  std::string label_;
  State state_ = State::None;
  bool is_show_ = false;
  double _loadTime = 0.0;
  sdk::max::BannerPosition _adPosition;
  std::string _adUnitId;
  std::shared_ptr<Events> _events;
  Subscriptions subscriptions_;
};

}  // namespace kestrel::max_detail
