#pragma once

namespace sdk::gma {

/// The mobile ads SDK's utility calls.
class MobileAdsUtils {
 public:
  /// Density-independent units to native screen pixels: the screen's dpi over 160 (at least 1/160).
  static float GetDeviceScale();
};

}  // namespace sdk::gma
