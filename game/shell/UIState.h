#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace game {

/// Holds the sample scenes' log view; no behaviour.
class UIState : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> logScroller;
};

}  // namespace game
