#pragma once
#include <cstdint>

namespace kestrel {

// The ad wrapper's layers compare these numerically across class boundaries; the values are fixed.

/// State of a backend's ad SDK.
enum class SDKStatus : std::int32_t { None = 0, Initializing = 1, Error = 2, Ready = 3 };

enum class eBannerState : std::int32_t { None = 0, Inited = 1, Loading = 2, LoadError = 3, Ready = 4, Dispose = 5 };
enum class eRectangleState : std::int32_t { None = 0, Inited = 1, Loading = 2, LoadError = 3, Ready = 4, Dispose = 5 };

// The full-screen formats have Showing and ShowError before Dispose, so Dispose is 7 here and 5
// for the view formats above.
enum class eInterstitialState : std::int32_t {
  None = 0,
  Inited = 1,
  Loading = 2,
  LoadError = 3,
  Ready = 4,
  Showing = 5,
  ShowError = 6,
  Dispose = 7
};
enum class eRewardState : std::int32_t {
  None = 0,
  Inited = 1,
  Loading = 2,
  LoadError = 3,
  Ready = 4,
  Showing = 5,
  ShowError = 6,
  Dispose = 7
};
enum class eAppOpenState : std::int32_t {
  None = 0,
  Inited = 1,
  Loading = 2,
  LoadError = 3,
  Ready = 4,
  Showing = 5,
  ShowError = 6,
  Dispose = 7
};

/// Banner anchor. An empty std::optional<AppAdPosition> leaves the choice to the backend.
enum class AppAdPosition : std::int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

/// Ad format; the key of the unit settings. `Reword` is the rewarded-video format (so named in the
/// settings file too). None is never a key of unit settings.
enum class AD_TYPE : std::int32_t {
  None = 0,
  Banner = 1,
  Interstitial = 2,
  Reword = 3,
  Rectangle = 4,
  AppOpenAd = 5,
  ImageInterstitial = 6
};

enum class AppFrontState : std::int32_t { Background = 0, Foreground = 1 };

}  // namespace kestrel
