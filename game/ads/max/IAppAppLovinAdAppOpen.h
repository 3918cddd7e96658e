#pragma once
#include <memory>
#include <string>

#include "game/ads/AdEnums.h"
#include "game/ads/AdUnitEvents.h"

namespace kestrel {

/// The MAX backend's app-open unit, as its manager drives it. Main thread only.
class IAppAppLovinAdAppOpen {
 public:
  virtual ~IAppAppLovinAdAppOpen() = default;
  virtual eAppOpenState State() const = 0;
  virtual bool ShowOnForeground() const = 0;
  virtual void SetShowOnForeground(bool value) = 0;
  virtual bool Init() = 0;
  virtual bool Load(const std::string& adUnitId, std::shared_ptr<AppAdAppOpenAdEvents> adEvents) = 0;
  virtual bool ReLoad() = 0;
  virtual bool Show() = 0;
  virtual void Update() = 0;
  /// Another full-screen ad is about to take over the screen.
  virtual void OnShowOtherAd() = 0;
  /// That other ad did not show after all.
  virtual void OnFailedToShowOtherAd() = 0;
  virtual void Dispose() = 0;
  virtual void OnApplicationFocus(bool hasFocus) = 0;
};

}  // namespace kestrel
