#pragma once
#include <functional>
#include <memory>
#include <string>

namespace kestrel {

/// Impression-level revenue data: one record per paid ad impression.
struct ILRDData {
  std::string platform;    // the mediation platform
  std::string adSource;    // the ad network that served the impression
  std::string adUnitName;  // the ad unit id
  std::string adFormat;    // the ad format as the SDK names it
  std::string currency;    // currency of `value`
  double value = 0.0;      // revenue of this impression
};

/// Revenue records travel shared and read-only; null stands for a missing record (a backend that
/// got no ad info passes one on, and listeners must accept it).
using ILRDDataPtr = std::shared_ptr<const ILRDData>;

/// The revenue channel between a backend and the ad manager. Despite its name OnReward carries
/// revenue, not rewards. A single slot, empty until the manager assigns its handler.
class ILRDEvents {
 public:
  std::function<void(ILRDDataPtr)> OnReward;
};

class ILRDEventsHelper {
 public:
  /// Calls events->OnReward(data) when the channel exists and has a handler; otherwise drops it.
  static void OnRewardSafe(const std::shared_ptr<ILRDEvents>& events, ILRDDataPtr data) {
    if (events && events->OnReward) events->OnReward(std::move(data));
  }
};

}  // namespace kestrel
