#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace sdk::max {

/// Error codes of load and display failures. Values without a name print as their number.
enum class ErrorCode : std::int32_t {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  AdDisplayFailed = -4205,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
};

/// The name of `code` ("NoFill"), or its number for a value outside the enumeration.
std::string ErrorCodeName(ErrorCode code);

/// Anchors of banners and of other ad views (medium rectangles share the names).
enum class BannerPosition : std::int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8
};
using AdViewPosition = BannerPosition;

const char* PositionName(BannerPosition p);

/// What the SDK tells about one ad.
struct AdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;     // "INTER", "REWARDED", "BANNER", "MREC"
  std::string NetworkName;  // the network that filled the request
  std::string Placement;
  double Revenue = 0.0;  // USD for this impression
};
/// Ad info travels shared; callbacks may receive null when the SDK has none.
using AdInfoPtr = std::shared_ptr<const AdInfo>;

struct ErrorInfo {
  ErrorCode Code = ErrorCode::Unspecified;
  std::string Message;
};

struct Reward {
  std::string Label;
  int Amount = 0;
};

/// Passed to the initialised event.
struct SdkConfiguration {
  bool IsSuccessfullyInitialized = true;
  std::string CountryCode = "JP";
};

/// Error of the consent flow.
struct CmpError {
  int Code = 0;
  std::string Message;
};

/// A multicast callback of the SDK, under the SDK's names: the engine's event type and its rule
/// for changes during a raise (a handler unsubscribed during a raise is not called afterwards in
/// it; one subscribed during a raise runs from the next). Subscribe returns a token for
/// Unsubscribe; exceptions from a handler pass to the raiser (the network catches and logs them).
template <class... A>
class MaxEvent : public engine::Event<A...> {
 public:
  using Handler = std::function<void(A...)>;
  int Subscribe(Handler h) { return this->Add(std::move(h)); }
  void Unsubscribe(int id) { this->Remove(id); }
  void Raise(A... args) const { this->Invoke(args...); }
};

using AdEvent = MaxEvent<const std::string&, const AdInfoPtr&>;
using AdErrorEvent = MaxEvent<const std::string&, const ErrorInfo&>;
using AdDisplayErrorEvent = MaxEvent<const std::string&, const ErrorInfo&, const AdInfoPtr&>;
using AdRewardEvent = MaxEvent<const std::string&, const Reward&, const AdInfoPtr&>;

/// Callbacks of the interstitial and app-open formats, for every ad unit of the format.
struct FullScreenCallbacks {
  AdEvent OnAdLoadedEvent;
  AdErrorEvent OnAdLoadFailedEvent;
  AdEvent OnAdDisplayedEvent;
  AdEvent OnAdClickedEvent;
  AdEvent OnAdRevenuePaidEvent;
  AdEvent OnAdHiddenEvent;
  AdDisplayErrorEvent OnAdDisplayFailedEvent;
};

struct RewardedCallbacks : FullScreenCallbacks {
  AdRewardEvent OnAdReceivedRewardEvent;
};

/// Callbacks of banners and medium rectangles.
struct AdViewCallbacks {
  AdEvent OnAdLoadedEvent;
  AdErrorEvent OnAdLoadFailedEvent;
  AdEvent OnAdClickedEvent;
  AdEvent OnAdRevenuePaidEvent;
  AdEvent OnAdExpandedEvent;
  AdEvent OnAdCollapsedEvent;
};

/// Every callback group of one SDK instance.
struct MaxCallbacks {
  MaxEvent<const SdkConfiguration&> OnSdkInitializedEvent;
  FullScreenCallbacks Interstitial;
  RewardedCallbacks Rewarded;
  AdViewCallbacks Banner;
  AdViewCallbacks MRec;
  FullScreenCallbacks AppOpen;
};

/// A rectangle in screen pixels (origin top left).
struct LayoutRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

}  // namespace sdk::max
