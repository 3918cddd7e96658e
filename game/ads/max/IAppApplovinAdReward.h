#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/ads/AdEnums.h"
#include "game/ads/AdReward.h"
#include "game/ads/AdUnitEvents.h"

namespace kestrel {

/// The MAX backend's rewarded unit, as its manager drives it. Main thread only.
class IAppApplovinAdReward {
 public:
  virtual ~IAppApplovinAdReward() = default;
  virtual eRewardState State() const = 0;
  /// A loaded ad is waiting (Ready).
  virtual bool CanShow() const = 0;
  /// True only the first time (from None).
  virtual bool Init() = 0;
  virtual std::optional<AdReward> GetLoadedReward() = 0;
  virtual bool Load(const std::string& adUnitId, std::shared_ptr<AppAdRewardEvents> events) = 0;
  virtual bool ReLoad() = 0;
  virtual bool Show() = 0;
  virtual void Update() = 0;
  virtual void Dispose() = 0;
};

}  // namespace kestrel
