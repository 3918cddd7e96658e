#pragma once
#include <functional>
#include <optional>

#include "sdk/max/MaxTypes.h"

namespace sdk::max {

/// The SDK's consent service.
class MaxCmpService {
 public:
  /// Shows the consent flow to a user who has answered before; the handler runs once, in a later
  /// frame, with no error on success.
  static void ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> onCompleted);
  /// Whether a consent platform is set up for this app.
  static bool HasSupportedCmp();
};

}  // namespace sdk::max
