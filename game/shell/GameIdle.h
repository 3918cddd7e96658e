#pragma once
#include "game/shell/GameModeScreen.h"

namespace game {

/// The idle screen of the mode machine.
class GameIdle : public GameModeScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "play";
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

}  // namespace game
