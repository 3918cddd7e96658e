#pragma once
#include "game/shell/GameResultScreen.h"

namespace game {

/// The success screen: intro animation 1, then a tap restarts the session.
class GameSuccess : public GameResultScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "home";
  static constexpr int ANIMATION_NUMBER = 1;
  GameSuccess() : GameResultScreen(ANIMATION_NUMBER, true) {}
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

}  // namespace game
