/*
 * Supplies the ad units' clock reading and a blank-text test.
 */
#include "game/ads/max/MaxUnitSupport.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Time.h"

namespace kestrel::max_detail {

double UtcNowSeconds() { return engine::Time::realtime_as_double(); }

// Taking each character as unsigned char keeps std::isspace defined for negative char values.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace kestrel::max_detail
