#pragma once
#include <string>

namespace kestrel {

/// The reward of a loaded rewarded ad.
struct AdReward {
  std::string Type;
  double Amount = 0.0;
};

}  // namespace kestrel
