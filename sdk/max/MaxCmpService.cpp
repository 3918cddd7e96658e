/*
 * Forwards the consent service's static calls to the current engine's MaxNetwork, which the first
 * call may create.
 */
#include "sdk/max/MaxCmpService.h"

#include "sdk/max/MaxNetwork.h"

namespace sdk::max {

void MaxCmpService::ShowCmpForExistingUser(std::function<void(const std::optional<CmpError>&)> onCompleted) {
  MaxNetwork::Of().ShowCmpForExistingUser(std::move(onCompleted));
}
bool MaxCmpService::HasSupportedCmp() { return MaxNetwork::Of().HasSupportedCmp(); }

}  // namespace sdk::max
