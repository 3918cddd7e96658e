/*
 * Translates ad positions into the SDK's anchors, one by a fixed table and one by comparing a
 * pixel height with the middle of the screen.
 */
#include "game/ads/max/AppLovinMaxAdPositionUtil.h"

#include <stdexcept>
#include <string>

#include "engine/platform/Screen.h"

namespace kestrel {

using sdk::max::BannerPosition;

std::optional<BannerPosition> AppLovinMaxAdPositionUtil::BannerAppAdPositionToAppLovinBannerPosition(
    std::optional<AppAdPosition> adPosition) {
  if (!adPosition) return std::nullopt;
  switch (*adPosition) {
    case AppAdPosition::Top: return BannerPosition::TopCenter;
    case AppAdPosition::Bottom: return BannerPosition::BottomCenter;
    case AppAdPosition::TopLeft: return BannerPosition::TopLeft;
    case AppAdPosition::TopRight: return BannerPosition::TopRight;
    case AppAdPosition::BottomLeft: return BannerPosition::BottomLeft;
    case AppAdPosition::BottomRight: return BannerPosition::BottomRight;
    case AppAdPosition::Center: return BannerPosition::Centered;
  }
  // Reached only by a number cast to the enum that matches none of the cases.
  throw std::out_of_range("adPosition: no banner position for AppAdPosition " +
                          std::to_string(static_cast<std::int32_t>(*adPosition)));
}

sdk::max::AdViewPosition AppLovinMaxAdPositionUtil::PxPositionToAppLovinAdViewPosition(
    const PxRectanglePosition& adPosition) {
  const float half = static_cast<float>(engine::Screen::height()) / 2.0f;
  // At height 1920 the middle is 960: a top edge at 959 gives TopCenter, and 960 gives
  // BottomCenter because the comparison is strict.
  return adPosition.AdUpPosPxYOnScreen < half ? BannerPosition::TopCenter : BannerPosition::BottomCenter;
}

}  // namespace kestrel
