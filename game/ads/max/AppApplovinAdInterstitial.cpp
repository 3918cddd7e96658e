/*
 * Queues OnRewarded for a closed interstitial, with the job holding its own record reference.
 */
#include "game/ads/max/AppApplovinAdInterstitial.h"

namespace kestrel {

void AppApplovinAdInterstitial::OnClosed() {
  AdEventExecutor::ExecuteInUpdate(
      [events = _events] {
        if (events) events->OnRewarded.Invoke();
      },
      0);
}

}  // namespace kestrel
