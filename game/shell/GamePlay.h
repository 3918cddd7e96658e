#pragma once
#include "game/shell/GameModeScreen.h"

namespace game {

/// The play screen of the mode machine.
class GamePlay : public GameModeScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "play";
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
  std::function<void()> dev_callback_ = [] {};
};

}  // namespace game
