#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"

namespace game {

/// Keeps its UI element's anchors on the display's safe area, re-applied whenever the screen size
/// changes (one comparison per frame otherwise).
class SimpleSafeArea : public engine::Behaviour {
 public:
  /// The platform's safe area in pixels, origin bottom-left.
  static engine::Rect GetSafeArea();
  void Update() override;

  std::int32_t pre_w = 0;
  std::int32_t pre_h = 0;
};

}  // namespace game
