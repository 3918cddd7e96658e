#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// Keeps its object facing the camera: copies the main camera's world rotation every frame.
class Billboard : public engine::Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace game
