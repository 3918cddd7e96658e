#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/ads/AdEnums.h"
#include "game/ads/AdUnitEvents.h"
#include "sdk/max/MaxTypes.h"

namespace kestrel {

/// The MAX backend's banner unit, as its manager drives it. Main thread only.
class IAppAppLovinAdBanner {
 public:
  virtual ~IAppAppLovinAdBanner() = default;
  virtual eBannerState State() const = 0;
  /// The game asked for the banner and has not hidden it since.
  virtual bool IsShow() const = 0;
  virtual bool Init() = 0;
  virtual void SetUp(const std::string& adUnitId, std::shared_ptr<AppAdBannerEvents> events) = 0;
  /// No position keeps the last one.
  virtual void Show(std::optional<sdk::max::BannerPosition> adPosition) = 0;
  virtual void Hide() = 0;
  virtual void Update() = 0;
  virtual void Dispose() = 0;
};

}  // namespace kestrel
