#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk::ump {

/// Consent status as the consent service reports it. The type is open: a service may report a
/// value outside the four known ones, and callers must cope.
enum class ConsentStatus : std::int32_t { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
/// "Unknown", "NotRequired", "Required", "Obtained", or the number for any other value.
std::string ConsentStatusName(ConsentStatus s);

/// Where a test device pretends to be. Applies only to test devices (see ConsentServiceConfig).
enum class DebugGeography : std::int32_t { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
  DebugGeography debug_geography = DebugGeography::Disabled;
  std::vector<std::string> test_device_hashed_ids;
};

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
  std::optional<ConsentDebugSettings> consent_debug_settings;
};

struct FormError {
  int error_code = 0;
  std::string message;
};

/// Completion of an update or a form show: no error means success.
using ErrorCallback = std::function<void(const std::optional<FormError>&)>;

}  // namespace sdk::ump
