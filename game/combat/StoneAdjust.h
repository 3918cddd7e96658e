#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// A scattered stone: on creation takes a random size (0.8 to 1.5 times) and a random yaw.
class StoneAdjust : public engine::Behaviour {
 public:
  void Awake() override;
};

}  // namespace game
