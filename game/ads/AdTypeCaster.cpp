/*
 * Both conversions search the same table from the front, so an entry added there works in both
 * directions.
 */
#include "game/ads/AdTypeCaster.h"

namespace kestrel {

AD_TYPE AdTypeCaster::ToAdType(std::string_view name) {
  for (const AdTypePair& p : Types)
    if (name == p.Name) return p.Type;
  return AD_TYPE::None;
}

std::string AdTypeCaster::ToName(AD_TYPE type) {
  for (const AdTypePair& p : Types)
    if (p.Type == type) return p.Name;
  return "None";
}

}  // namespace kestrel
