/*
 * Maps pulse names to fixed lengths in milliseconds, all sent through the support check in Drive
 * and all below the 1000 that would add the handheld vibration.
 */
#pragma once
#include "game/combat/VibrationAndroid.h"

namespace game {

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
