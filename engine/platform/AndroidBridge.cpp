/*
 * Answers a small set of Java calls from the bridge's settings, recording each call on a valid
 * handle before answering it. The path runs from a class's currentActivity field to the activity
 * handle, then through getSystemService to the vibrator. Calls on an empty handle return early and
 * leave no record.
 */
#include "engine/platform/AndroidBridge.h"

#include "engine/core/Engine.h"

namespace engine {

AndroidBridge& CurrentAndroidBridge() { return Engine::Require().GetOrAddModule<AndroidBridge>(); }

AndroidJavaObject AndroidJavaClass::GetStatic(const std::string& field) const {
  CurrentAndroidBridge().Record(name_, "GetStatic:" + field);
  if (field == "currentActivity") return AndroidJavaObject("activity");
  return {};
}

// The call is recorded even when it fails, and on failure both outputs keep the caller's values.
bool AndroidJavaClass::GetAdvertisingId(std::string& id_out, bool& limit_tracking_out) const {
  AndroidBridge& b = CurrentAndroidBridge();
  b.Record(name_, "getAdvertisingIdInfo");
  if (b.settings.advertising_id_fails) return false;
  id_out = b.settings.advertising_id;
  limit_tracking_out = b.settings.limit_ad_tracking;
  return true;
}

AndroidJavaObject AndroidJavaObject::CallObject(const std::string& method, const std::string& arg) const {
  if (!valid()) return {};
  AndroidBridge& b = CurrentAndroidBridge();
  b.Record(kind_, method + ":" + arg);
  // The handle is given whatever has_vibrator says; only CallBool reports that setting.
  if (kind_ == "activity" && method == "getSystemService" && arg == "vibrator") return AndroidJavaObject("vibrator");
  return {};
}

void AndroidJavaObject::Call(const std::string& method, std::int64_t arg) const {
  if (!valid()) return;
  CurrentAndroidBridge().Record(kind_, method, arg);
}

bool AndroidJavaObject::CallBool(const std::string& method) const {
  if (!valid()) return false;
  AndroidBridge& b = CurrentAndroidBridge();
  b.Record(kind_, method);
  if (kind_ == "vibrator" && method == "hasVibrator") return b.settings.has_vibrator;
  return false;
}

}  // namespace engine
