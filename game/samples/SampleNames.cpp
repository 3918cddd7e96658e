/*
 * Turns enumeration values into display text by using each value as an index into a table of
 * names; the overloads differ only in their table and share one bounds-checked lookup.
 */
#include "game/samples/SampleNames.h"

#include <array>
#include <cstdint>

namespace KestrelSample {

namespace {

// A value outside the table comes back as its decimal number: with FULL_SCREEN_STATES, 5 gives
// "Showing", 8 gives "8" and -1 gives "-1".
template <std::size_t N, class E>
std::string Lookup(const std::array<const char*, N>& names, E v) {
  const auto i = static_cast<std::int32_t>(v);
  if (i >= 0 && static_cast<std::size_t>(i) < N) return names[static_cast<std::size_t>(i)];
  return std::to_string(i);
}

// A name's position is the enumeration value it stands for, so entries must not be reordered. The
// two tables part after "Ready": 5 is "Showing" here but "Dispose" in VIEW_STATES.
constexpr std::array<const char*, 8> FULL_SCREEN_STATES{"None",  "Inited",  "Loading",   "LoadError",
                                                        "Ready", "Showing", "ShowError", "Dispose"};
constexpr std::array<const char*, 6> VIEW_STATES{"None", "Inited", "Loading", "LoadError", "Ready", "Dispose"};

}  // namespace

std::string NameOf(kestrel::AppAdManagerV2::eState v) {
  return Lookup(std::array<const char*, 7>{"NotInit", "AttInit", "ConsentInit", "ConsentComplete", "SDKInit",
                                           "SDKInitError", "Ready"},
                v);
}
std::string NameOf(kestrel::WrapperMode::WrapperAdMode v) {
  return Lookup(std::array<const char*, 4>{"Dmy", "IronSource", "Admob", "AppLovin"}, v);
}
std::string NameOf(kestrel::UMPConsentStatus v) {
  return Lookup(std::array<const char*, 4>{"Unknown", "NotRequired", "Required", "Obtained"}, v);
}
std::string NameOf(kestrel::eBannerState v) { return Lookup(VIEW_STATES, v); }
std::string NameOf(kestrel::eRectangleState v) { return Lookup(VIEW_STATES, v); }
std::string NameOf(kestrel::eInterstitialState v) { return Lookup(FULL_SCREEN_STATES, v); }
std::string NameOf(kestrel::eRewardState v) { return Lookup(FULL_SCREEN_STATES, v); }
std::string NameOf(kestrel::eAppOpenState v) { return Lookup(FULL_SCREEN_STATES, v); }

}  // namespace KestrelSample
