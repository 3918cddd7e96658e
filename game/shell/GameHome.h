#pragma once
#include "game/shell/GameModeScreen.h"

namespace game {

/// The home screen of the mode machine.
class GameHome : public GameModeScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "play";
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

}  // namespace game
