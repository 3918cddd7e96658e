/*
 * Each request walks from the Unity player class to the current activity and on to its vibrator
 * service, so Drive makes that walk twice: once to ask for support, once to vibrate.
 */
#include "game/combat/VibrationAndroid.h"

#include "engine/platform/AndroidBridge.h"

namespace game {

namespace {
engine::AndroidJavaObject Vibrator() {
  engine::AndroidJavaClass player("com.unity3d.player.UnityPlayer");
  engine::AndroidJavaObject activity = player.GetStatic("currentActivity");
  return activity.CallObject("getSystemService", "vibrator");
}
}  // namespace

bool VibrationAndroid::HasVibrator() { return Vibrator().CallBool("hasVibrator"); }

void VibrationAndroid::Drive(std::int64_t milliseconds) {
  if (HasVibrator()) Vibrate(milliseconds);
}

void VibrationAndroid::Vibrate(std::int64_t milliseconds) {
  Vibrator().Call("vibrate", milliseconds);
  // Exactly 1000 counts as long; 999 reaches the platform vibrator alone.
  if (milliseconds >= 1000) engine::CurrentAndroidBridge().Record("Handheld", "Vibrate", milliseconds);
}

}  // namespace game
