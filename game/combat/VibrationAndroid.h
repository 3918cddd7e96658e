#pragma once
#include <cstdint>

namespace game {

/// Vibrates the device through the Android bridge. The platform handles are looked up on each
/// call from the current engine's bridge (they are cheap there, and never outlive an engine).
class VibrationAndroid {
 public:
  /// Vibrates only when the device reports vibration support.
  static void Drive(std::int64_t milliseconds);
  /// Calls "vibrate" on the platform vibrator; 1000 ms or more also triggers the engine's default
  /// handheld vibration.
  static void Vibrate(std::int64_t milliseconds);
  static bool HasVibrator();
};

}  // namespace game
