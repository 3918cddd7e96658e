#pragma once
#include <cstdint>
#include "engine/core/Behaviour.h"

namespace game {

/// The persistent mirror of the mode, on "SystemCore"/"GameModeData".
class GameModeData : public engine::Behaviour {
 public:
  void SetGameState(std::int32_t s) { current_state_ = s; }
  std::int32_t GetState() const { return current_state_; }

 private:
  std::int32_t current_state_ = 0;
};

}  // namespace game
