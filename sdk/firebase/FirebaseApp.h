#pragma once
#include "sdk/firebase/Task.h"

namespace sdk::firebase {

/// Outcome of the dependency check. Available (0) means the services can be used.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

/// "Available", "UnavailableMissing", ...
const char* DependencyStatusName(DependencyStatus status);

/// The app-level entry of the stand-in.
class FirebaseApp {
 public:
  /// Starts the dependency check. The task completes a configurable number of frames later
  /// (FirebaseSdk::Config) with the configured status; once it completes with Available the
  /// analytics calls are accepted.
  static Task<DependencyStatus> CheckAndFixDependenciesAsync();
};

}  // namespace sdk::firebase
