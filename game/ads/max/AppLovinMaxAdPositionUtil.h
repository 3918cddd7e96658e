#pragma once
#include <optional>

#include "game/ads/AdEnums.h"
#include "game/ads/PxRectanglePosition.h"
#include "sdk/max/MaxTypes.h"

namespace kestrel {

/// Maps the wrapper's ad positions to the SDK's.
class AppLovinMaxAdPositionUtil {
 public:
  /// No position gives no position; a value outside AppAdPosition throws std::out_of_range.
  static std::optional<sdk::max::BannerPosition> BannerAppAdPositionToAppLovinBannerPosition(
      std::optional<AppAdPosition> adPosition);
  /// TopCenter when the rectangle's top edge lies in the upper half of the screen, else
  /// BottomCenter (the default position, top edge at half the height, gives BottomCenter).
  static sdk::max::AdViewPosition PxPositionToAppLovinAdViewPosition(const PxRectanglePosition& adPosition);
};

}  // namespace kestrel
