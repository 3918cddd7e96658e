#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "game/ads/AdEnums.h"
#include "game/ads/AdUnitEvents.h"
#include "game/ads/PxRectanglePosition.h"

namespace kestrel {

/// The MAX backend's medium-rectangle unit, as its manager drives it. Main thread only.
class IAppAppLovinAdRectangle {
 public:
  virtual ~IAppAppLovinAdRectangle() = default;
  virtual eRectangleState State() const = 0;
  virtual bool IsShow() const = 0;
  virtual bool Init() = 0;
  virtual void SetUp(const std::string& adUnitId, std::shared_ptr<AppAdRectangleEvents> events) = 0;
  /// No position keeps the last one.
  virtual void Show(std::optional<PxRectanglePosition> adPosition) = 0;
  virtual void Hide() = 0;
  virtual void Update() = 0;
  virtual void Dispose() = 0;
  /// (width, height) of the view as the SDK lays it out, in screen pixels.
  virtual engine::Vector2 GetSizeOnScreen() = 0;
};

}  // namespace kestrel
