#pragma once
#include "sdk/ump/UmpTypes.h"

namespace sdk::ump {

/// The consent service's information calls, on the current engine's simulated service. Results
/// are delivered later on the main thread (at the start of a frame), never inside the call.
class ConsentInformation {
 public:
  /// Requests the consent information for this device; `on_done` receives no error on success.
  static void Update(const ConsentRequestParameters& params, ErrorCallback on_done);
  static ConsentStatus GetConsentStatus();
  static bool IsConsentFormAvailable();
  static bool CanRequestAds();
  /// Forgets every stored consent answer and status (also the stored ones).
  static void Reset();
};

}  // namespace sdk::ump
