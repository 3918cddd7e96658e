/*
 * Drives one ad view through a small state machine. Init subscribes to the SDK, SetUp supplies the
 * unit id and event record, and Show creates the view when needed and makes it visible. Update
 * replaces a view that has grown too old. The SDK callbacks are filtered by unit id and passed on
 * to the event record; they do not change the state. Dispose is final, because Init accepts only
 * the None state.
 */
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
  // 57 * 60 seconds. The comparison is strict, so a view aged exactly 3420 s is still kept.
  static constexpr double PRE_LOAD_TIME_OUT_SEC = 3420.0;

  MaxViewUnit(sdk::max::ViewKind kind, const char* label, sdk::max::BannerPosition initialPosition)
      : _kind(kind), _label(label), _adPosition(initialPosition) {}
  // Destroying the SDK view and unsubscribing are the work of Dispose, not of the destructor.
  ~MaxViewUnit() = default;
  // The SDK handlers capture `this`, so a unit must stay at one address.
  MaxViewUnit(const MaxViewUnit&) = delete;
  MaxViewUnit& operator=(const MaxViewUnit&) = delete;

  State state() const { return _state; }
  bool is_show() const { return _isShow; }
  // Meaningful only after a load: _loadTime starts at 0, so before that the age is the whole clock
  // reading. Show and Update both check for Ready first.
  bool IsPreLoadTimeOut() const { return UtcNowSeconds() - _loadTime > PRE_LOAD_TIME_OUT_SEC; }
  sdk::max::BannerPosition position() const { return _adPosition; }
  const std::string& ad_unit_id() const { return _adUnitId; }

  bool Init() {
    if (_state != State::None) return false;
    _state = State::Inited;
    Subscribe();
    return true;
  }

  void SetUp(const std::string& adUnitId, std::shared_ptr<Events> events) {
    // Accepted only between Init and Dispose, and not while a view is being created; otherwise the
    // call is dropped silently.
    if (_state == State::None || _state == State::Loading || _state == State::Dispose) return;
    _adUnitId = adUnitId;
    _events = std::move(events);
  }

  void Show(std::optional<sdk::max::BannerPosition> adPosition) {
    if (_state == State::None || _state == State::Dispose) return;
    bool moved = false;
    if (adPosition) {
      // Compared before the assignment below, or a move could never be detected.
      moved = *adPosition != _adPosition;
      _adPosition = *adPosition;
    }
    // Remembered so that Update shows a replacement view again.
    _isShow = true;
    bool create = false;
    // A Ready view aged 1000 s at the same position is reused; at another position, or aged 3500
    // s, it is rebuilt.
    if (_state == State::Inited || _state == State::LoadError)
      create = true;
    else if (_state == State::Ready)
      create = IsPreLoadTimeOut() || moved;
    if (create) _Load(_adPosition);
    // _Load ends in Ready, so a first call creates and shows the view in one go.
    if (_state == State::Ready) SdkShow();
  }

  void Hide() {
    if (_state == State::None || _state == State::Dispose) return;
    // Cleared whether or not a view exists, so a later re-creation in Update stays hidden.
    _isShow = false;
    if (_state == State::Ready) SdkHide();
  }

  void Update() {
    if (_state != State::Ready || !IsPreLoadTimeOut()) return;
    // Hidden views are refreshed too. _Load restarts the age, so the next replacement is due only
    // after another full time-out.
    _Load(_adPosition);
    if (_isShow) SdkShow();
  }

  void Dispose() {
    SdkDestroy();
    _state = State::Dispose;
    _subscriptions.RemoveAll();
  }

 private:
  bool IsMRec() const { return _kind == sdk::max::ViewKind::MRec; }

  void _Load(sdk::max::BannerPosition adPosition) {
    // Loading lasts only while this method runs. It makes SetUp refuse a call arriving from inside
    // the SDK calls below, so the view destroyed and the one created have the same id.
    _state = State::Loading;
    // Age counts from the creation request, not from the SDK's loaded event.
    _loadTime = UtcNowSeconds();
    _adPosition = adPosition;
    // The old view goes before a new one is created under the same id. On a first load this call
    // is made as well.
    SdkDestroy();
    if (IsMRec())
      sdk::max::MaxSdk::CreateMRec(_adUnitId, adPosition);
    else
      sdk::max::MaxSdk::CreateBanner(_adUnitId, adPosition);
    _state = State::Ready;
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
    // The copied shared pointer keeps the record alive until the queued call has run, even if
    // SetUp replaces it meanwhile. The lambda does not use `this`, so the unit may be gone by
    // then. The null test covers a unit without a record.
    AdEventExecutor::ExecuteInUpdate(
        [events = _events, raise] {
          if (events) raise(*events);
        },
        0);
  }

  void Subscribe() {
    using sdk::max::AdInfoPtr;
    using sdk::max::MaxCallbacks;
    // Holds the kind by value, because Subscriptions keeps a copy of the selector for the later
    // unsubscribe.
    auto group = [mrec = IsMRec()](MaxCallbacks& c) -> sdk::max::AdViewCallbacks& { return mrec ? c.MRec : c.Banner; };
    auto& s = _subscriptions;
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdLoadedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id != _adUnitId) return;
          engine::Log::Info(_label + " HandleAdLoaded event received");
          Queue([](Events& e) { e.OnLoaded.Invoke(); });
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdLoadFailedEvent; },
        [this](const std::string& id, const sdk::max::ErrorInfo& error) {
          if (id != _adUnitId) return;
          // Copied into a string because the queued call may run after the SDK's error object is
          // gone.
          const std::string text = sdk::max::ErrorCodeName(error.Code) + error.Message;
          engine::Log::Info(_label + " HandleFailedToReceiveAd event received with message: " + text);
          Queue([text](Events& e) { e.OnLoadFailed.Invoke(text); });
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdClickedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id != _adUnitId) return;
          engine::Log::Info(_label + " HandleAdClicked event received");
          if (_events && _events->OnAdContentOpenedNoSafe) _events->OnAdContentOpenedNoSafe();
          Queue([](Events& e) { e.OnAdContentOpened.Invoke(); });
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdRevenuePaidEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id == _adUnitId) engine::Log::Info(_label + " HandleAdRevenuePaid event received");
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdExpandedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id == _adUnitId) engine::Log::Info(_label + " HandleAdExpanded event received");
        });
    s.Add(
        [group](MaxCallbacks & c) -> auto& { return group(c).OnAdCollapsedEvent; },
        [this](const std::string& id, const AdInfoPtr&) {
          if (id == _adUnitId) engine::Log::Info(_label + " HandleAdCollapsed event received");
        });
  }

  sdk::max::ViewKind _kind;
  std::string _label;
  State _state = State::None;
  // The visibility last asked for, which may differ from what is on screen while no view is ready.
  bool _isShow = false;
  double _loadTime = 0.0;
  sdk::max::BannerPosition _adPosition;
  std::string _adUnitId;
  std::shared_ptr<Events> _events;
  // Declared last and therefore destroyed first: the handlers' lifetime ends before the members
  // they read.
  Subscriptions _subscriptions;
};

}  // namespace kestrel::max_detail
