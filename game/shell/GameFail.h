#pragma once
#include "game/shell/GameResultScreen.h"

namespace game {

/// The fail screen: intro animation 2, then a tap restarts the session.
class GameFail : public GameResultScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "home";
  static constexpr int ANIMATION_NUMBER = 2;
  GameFail() : GameResultScreen(ANIMATION_NUMBER, false) {}
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

}  // namespace game
