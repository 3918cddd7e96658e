/*
 * Declares the mode machine, which holds its screens, the fade and a mirror of its state. Give it
 * the game first and then call Init, which finds the parts and enters HOME. After that,
 * ChangeGameMode makes full transitions by name.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "engine/core/Behaviour.h"
#include "game/shell/Fade.h"
#include "game/shell/GameFail.h"
#include "game/shell/GameHome.h"
#include "game/shell/GameIdle.h"
#include "game/shell/GameModeData.h"
#include "game/shell/GamePlay.h"
#include "game/shell/GameSuccess.h"

namespace game {

class GameMain;

/// The mode state machine with its five screens (home, idle, play, success, fail).
class GameMode : public engine::Behaviour {
 public:
  // These numbers are copied into GameModeData as plain integers, so changing one changes what
  // readers of the mirror see.
  enum STATE : std::int32_t { NONE = 0, HOME = 1, IDLE = 2, PLAY = 3, FAIL = 4, SUCCESS = 5 };

  void Init();
  void ClearAll();
  void ChangeGameMode(const std::string& cmd);
  void SetGameMain(GameMain* obj);
  // Sets the number alone: no screen, panel or mirror follows. Use ChangeGameMode for a full
  // transition.
  void ChangeState(STATE s) { current_state_ = s; }
  STATE GetState() const { return current_state_; }

  /// Optional outward notification: "success" or "fail" when those screens finish.
  std::function<void(const std::string&)> callback;

  static void Describe(engine::TypeBuilder<GameMode>& b);

 private:
  // screen may be null; child and panel name what to show.
  void Enter(STATE s, GameModeScreen* screen, const char* child, const char* panel);
  engine::Transform* VisibleChildByName(const std::string& child_name);

  engine::Ref<GameMain> game_main_;
  engine::Ref<GameHome> game_home_;
  engine::Ref<GameIdle> game_idle_;
  engine::Ref<GamePlay> game_play_;
  engine::Ref<GameSuccess> game_success_;
  engine::Ref<GameFail> game_fail_;
  engine::Ref<Fade> fade_;
  STATE current_state_ = NONE;
  bool isinit_ = false;
  // May stay unset, in which case the state is not mirrored.
  engine::Ref<GameModeData> global_mode_;
};

}  // namespace game
