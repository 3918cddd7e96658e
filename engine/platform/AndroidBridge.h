#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/EngineModule.h"

namespace engine {

/// Stand-in for the bridge to Android platform classes. The simulated device is described by
/// settings (whether it has a vibrator, what the advertising-id service answers); every call is
/// recorded so tests and the event stream can see it. An engine's bridge is one of its modules,
/// made on first use (CurrentAndroidBridge); a platform with a device behind it sets `settings`
/// and `on_call` when it attaches.
class AndroidBridge : public EngineModule {
 public:
  struct Settings {
    bool has_vibrator = true;
    /// What the advertising-id call returns: an id, "" (empty), or failure.
    std::string advertising_id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    bool advertising_id_fails = false;
    bool limit_ad_tracking = false;
  };
  struct Call {
    std::string target;  // "vibrator", "activity", "AdvertisingIdClient"
    std::string method;
    std::int64_t arg = 0;
  };

  Settings settings;
  /// Called with every call after it is recorded: a platform with a real device behind the bridge
  /// (the browser's vibrator) carries it out here. Starts as a no-op.
  std::function<void(const Call&)> on_call = [](const Call&) {};
  const std::vector<Call>& calls() const { return calls_; }
  void Record(std::string target, std::string method, std::int64_t arg = 0) {
    calls_.push_back({std::move(target), std::move(method), arg});
    on_call(calls_.back());
  }

 private:
  std::vector<Call> calls_;
};

/// A handle to a Java object on the simulated device; empty handles answer nothing.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(std::string kind) : kind_(std::move(kind)) {}
  bool valid() const { return !kind_.empty(); }
  const std::string& kind() const { return kind_; }
  /// "getSystemService" with "vibrator" on the activity gives the vibrator (if the device has one).
  AndroidJavaObject CallObject(const std::string& method, const std::string& arg) const;
  /// "vibrate" on the vibrator; "hasVibrator" answers through CallBool.
  void Call(const std::string& method, std::int64_t arg) const;
  bool CallBool(const std::string& method) const;

 private:
  std::string kind_;
};

/// A Java class on the simulated device: "com.unity3d.player.UnityPlayer" gives the activity
/// through its static field "currentActivity".
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string name) : name_(std::move(name)) {}
  AndroidJavaObject GetStatic(const std::string& field) const;
  /// The advertising-id client's "getAdvertisingIdInfo": false when the simulated call fails.
  bool GetAdvertisingId(std::string& id_out, bool& limit_tracking_out) const;

 private:
  std::string name_;
};

AndroidBridge& CurrentAndroidBridge();

}  // namespace engine
