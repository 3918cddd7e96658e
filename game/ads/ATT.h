#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// Permission to track the user across apps. This program is built for Android, where the answer
/// is always "authorized" and no dialog is shown.
class ATT {
 public:
  enum class ATTStatus : std::int32_t { error = -1, notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

  static ATTStatus GetAttStatus();
  /// Asks for permission; `callback` receives the answer (on Android at once, inside this call).
  static void ShowRequestATTAlert(std::function<void(ATTStatus)> callback);
  /// The platform's answer as text ("notDetermined", "restricted", "denied", "authorized"; any other
  /// text is an error). Calls and clears the pending callback; nothing happens without one.
  static void ReportResult(const std::string& result);
  static ATTStatus ToStatus(const std::string& result);
  /// The pending callback (empty when no request is pending).
  static std::function<void(ATTStatus)>& ATTAlertResultCallback();
};

/// A persistent host for the permission request's routines. Nothing in this program creates one.
class ATTCoroutineRunner : public engine::Behaviour {
 public:
  /// Destroys the object of any earlier runner, creates the persistent object "ATTCoroutineRunner"
  /// with a new runner and keeps it as Instance.
  static ATTCoroutineRunner* Create();
  static ATTCoroutineRunner* Instance();
};

}  // namespace game
