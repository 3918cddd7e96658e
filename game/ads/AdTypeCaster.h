#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/ads/AdEnums.h"

namespace kestrel {

struct AdTypePair {
  AD_TYPE Type;
  const char* Name;
};

/// The names of the ad formats in the settings file.
class AdTypeCaster {
 public:
  static constexpr std::array<AdTypePair, 7> Types{{
      {AD_TYPE::None, "None"},
      {AD_TYPE::Banner, "Banner"},
      {AD_TYPE::Interstitial, "Interstitial"},
      {AD_TYPE::Reword, "Reword"},
      {AD_TYPE::Rectangle, "Rectangle"},
      {AD_TYPE::AppOpenAd, "AppOpenAd"},
      {AD_TYPE::ImageInterstitial, "ImageInterstitial"},
  }};

  /// The format named exactly `name` (case-sensitive); None when no name matches.
  static AD_TYPE ToAdType(std::string_view name);
  /// The name of `type`; "None" for a value outside the table.
  static std::string ToName(AD_TYPE type);
};

}  // namespace kestrel
