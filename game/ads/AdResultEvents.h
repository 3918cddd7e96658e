#pragma once
#include <memory>

#include "game/ads/AdEvent.h"

namespace kestrel {

// Result records: created by whoever asks for an ad, one per request, shared with the backend,
// which keeps the record of the current request until it has fired one of its events. Exactly one
// event fires per accepted request; a refused request fires none.

/// One rewarded request: OnRewarded (reward earned, ad closed), OnSkipped (closed without the
/// reward) or OnFail (could not be loaded or shown).
class RewardResultEvents {
 public:
  AdEvent<> OnFail;
  AdEvent<> OnRewarded;
  AdEvent<> OnSkipped;
};

/// One interstitial request: OnRewarded means the ad was shown and closed normally.
class InterstitialResultEvents {
 public:
  AdEvent<> OnFail;
  AdEvent<> OnRewarded;
};

/// Registered once with the backend and reused for every app-open ad: OnShow when one opens,
/// OnRewarded when it closes, OnFail when loading or showing fails.
class AppOpenAdResultEvents {
 public:
  AdEvent<> OnFail;
  AdEvent<> OnShow;
  AdEvent<> OnRewarded;
};

using RewardResultEventsPtr = std::shared_ptr<RewardResultEvents>;
using InterstitialResultEventsPtr = std::shared_ptr<InterstitialResultEvents>;
using AppOpenAdResultEventsPtr = std::shared_ptr<AppOpenAdResultEvents>;

}  // namespace kestrel
