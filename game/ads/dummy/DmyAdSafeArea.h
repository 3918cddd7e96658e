#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"

namespace kestrel {

/// Keeps its UI rectangle's anchors on the device's safe area, re-checked every frame and applied
/// when the screen size changes (the first frame included).
class DmyAdSafeArea : public engine::Behaviour {
 public:
  void Update() override;
  static engine::Rect GetSafeArea();

  int pre_w = 0;
  int pre_h = 0;
};

}  // namespace kestrel
