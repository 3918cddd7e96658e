#pragma once

namespace kestrel {

class Utils {
 public:
  /// Factor from the ad SDK's density-independent units to the game's screen pixels: the mobile
  /// ads SDK's device scale times (rendered screen height / native screen height).
  static float GetDeviceScale();
};

}  // namespace kestrel
