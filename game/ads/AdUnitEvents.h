#pragma once
#include <memory>
#include <string>

#include "game/ads/AdEvent.h"

namespace kestrel {

// Unit event records: fired by one ad unit of a backend to the backend itself. Text events carry
// an error message.
//
// For the view formats, OnAdContentOpened (the user tapped the ad) is delivered through the ad
// event executor on the main thread; OnAdContentOpenedNoSafe is the same moment delivered inside
// the SDK's callback, for work that must happen before the application is left. It must not touch
// game state that is unsafe to touch there.

/// The record of a view format (a banner or a medium rectangle): the two share every event.
class AppAdViewEvents {
 public:
  AdEvent<> OnLoaded;
  AdEvent<const std::string&> OnLoadFailed;
  AdEvent<> OnAdContentOpened;
  AdEvent<> OnAdContentClosed;
  AdCallback<void()> OnAdContentOpenedNoSafe;
};

using AppAdBannerEvents = AppAdViewEvents;
using AppAdRectangleEvents = AppAdViewEvents;

/// OnRewarded: the interstitial was shown and closed.
class AppAdInterstitialEvents {
 public:
  AdEvent<> OnLoaded;
  AdEvent<const std::string&> OnLoadFailed;
  AdEvent<> OnRewarded;
  AdEvent<const std::string&> OnShowFailed;
};

/// OnRewarded: the reward was earned and the ad closed; OnSkipped: closed without the reward.
class AppAdRewardEvents {
 public:
  AdEvent<> OnLoaded;
  AdEvent<const std::string&> OnLoadFailed;
  AdEvent<const std::string&> OnShowFailed;
  AdEvent<> OnRewarded;
  AdEvent<> OnSkipped;
};

/// OnRewarded: the app-open ad was closed.
class AppAdAppOpenAdEvents {
 public:
  AdEvent<> OnLoaded;
  AdEvent<const std::string&> OnLoadFailed;
  AdEvent<> OnShow;
  AdEvent<const std::string&> OnShowFailed;
  AdEvent<> OnRewarded;
};

}  // namespace kestrel
