#pragma once
#include <vector>

#include "engine/ui/EventSystem.h"

namespace game::UI {

/// Whether the pointer is over UI, for game input that must ignore presses on buttons.
class UIPointerUtil {
 public:
  /// At least one UI element under the pointer; false without a UI event system or before the
  /// pointer has reported a position.
  static bool IsPointerOverUIObject();
  /// Every UI element under the pointer, topmost first; empty in the same cases.
  static std::vector<engine::RaycastResult> GetPointerOverUIObjects();
};

}  // namespace game::UI
