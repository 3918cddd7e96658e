/*
 * Gives the shared view unit its rectangle settings and translates between pixel positions or
 * sizes and the SDK's own types.
 */
#include "game/ads/max/AppAppLovinAdRectangle.h"

#include "game/ads/max/AppLovinMaxAdPositionUtil.h"

namespace kestrel {

AppAppLovinAdRectangle::AppAppLovinAdRectangle()
    : _unit(sdk::max::ViewKind::MRec, "Rectangle", sdk::max::BannerPosition::Centered) {}

void AppAppLovinAdRectangle::Show(std::optional<PxRectanglePosition> adPosition) {
  std::optional<sdk::max::AdViewPosition> p;
  if (adPosition) p = AppLovinMaxAdPositionUtil::PxPositionToAppLovinAdViewPosition(*adPosition);
  _unit.Show(p);
}

engine::Vector2 AppAppLovinAdRectangle::GetSizeOnScreen() {
  // There is no layout to ask for before SetUp has given an id, so the size is zero.
  if (max_detail::IsBlank(_unit.ad_unit_id())) return {0.0f, 0.0f};
  const sdk::max::LayoutRect r = sdk::max::MaxSdk::GetMRecLayout(_unit.ad_unit_id());
  return {r.width, r.height};
}

}  // namespace kestrel
