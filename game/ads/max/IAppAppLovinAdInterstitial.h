#pragma once
#include <memory>
#include <string>

#include "game/ads/AdEnums.h"
#include "game/ads/AdUnitEvents.h"

namespace kestrel {

/// The MAX backend's interstitial unit, as its manager drives it. Main thread only.
class IAppAppLovinAdInterstitial {
 public:
  virtual ~IAppAppLovinAdInterstitial() = default;
  virtual eInterstitialState State() const = 0;
  virtual bool CanShow() const = 0;
  virtual bool Init() = 0;
  virtual bool Load(const std::string& adUnitId, std::shared_ptr<AppAdInterstitialEvents> events) = 0;
  virtual bool ReLoad() = 0;
  virtual bool Show() = 0;
  virtual void Update() = 0;
  virtual void Dispose() = 0;
};

}  // namespace kestrel
