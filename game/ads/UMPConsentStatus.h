#pragma once
#include <cstdint>

#include "sdk/ump/UmpTypes.h"

namespace kestrel {

enum class UMPConsentStatus : std::int32_t { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

class ConsentStatusCaster {
 public:
  /// One-to-one from the consent SDK's status; std::out_of_range for any other value.
  static UMPConsentStatus ToUMPConsentStatus(sdk::ump::ConsentStatus status);
};

}  // namespace kestrel
