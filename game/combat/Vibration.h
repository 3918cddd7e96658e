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

/// Named vibration pulses.
class VibrationUtility {
 public:
  static void Success() { VibrationAndroid::Drive(150); }
  static void Warning() { VibrationAndroid::Drive(150); }
  static void Error() { VibrationAndroid::Drive(500); }
  static void Light() { VibrationAndroid::Drive(24); }
  static void Medium() { VibrationAndroid::Drive(50); }
  static void Heavy() { VibrationAndroid::Drive(200); }
  static void Selection() { VibrationAndroid::Drive(16); }
};

}  // namespace game
