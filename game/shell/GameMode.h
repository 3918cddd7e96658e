#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

namespace game {

class GameMain;
class GameView;
class Fade;

/// Screen fade on "Canvas/Size/Fade" of the mode machine, played by its animator ("anim_num").
class Fade : public engine::Behaviour {
 public:
  enum FADE_TYPE : std::int32_t { NONE = 0, FADE_IN = 1, FADE_OUT = 2, FADE_OUTIN = 3 };
  void OnEnable() override;
  void ChangeEnd(bool flg) { is_end_ = flg; }
  bool IsEnd() const { return is_end_; }
  /// Called by the fade animation when it ends.
  void EndAnim();

  FADE_TYPE mode_ = NONE;
  bool is_debug_ = false;

  static void Describe(engine::TypeBuilder<Fade>& b);

 private:
  bool is_end_ = false;
  engine::Ref<engine::Image> fade_;
  engine::Ref<engine::Animator> animator_;
};

/// Common part of the five mode screens: a "UI" subtree with one centre button that sends the
/// screen's command.
class GameModeScreen : public engine::Behaviour {
 public:
  void SetGameMainData(GameMain* game);
  GameMain* GetGameMainData() const { return game_main_.get(); }
  void SetInfomation(std::function<void(const std::string&)> func, GameMain* main);
  void ClearAll();
  virtual const char* CallbackCmd() const = 0;

 protected:
  virtual void Init();
  std::function<void(const std::string&)> callback_ = [](const std::string&) {};
  engine::Ref<GameMain> game_main_;
  engine::Ref<engine::GameObject> ui_;
  engine::Ref<engine::Button> button_;
  bool isinit_ = false;
};

class GameHome : public GameModeScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "play";
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

class GameIdle : public GameModeScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "play";
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

class GamePlay : public GameModeScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "play";
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
  std::function<void()> dev_callback_ = [] {};
};

/// Success and fail screens: an intro animation, then a tap fades out and in and restarts.
class GameResultScreen : public GameModeScreen {
 public:
  void SetFade(Fade* fade) { fade_ = fade; }
  void OnEnable() override;
  void Update() override;
  int AnimationNumber() const { return animation_number_; }
  std::function<void()> dev_callback_ = [] {};

 protected:
  GameResultScreen(int animation_number, bool success) : animation_number_(animation_number), success_(success) {}
  void Init() override;
  engine::Routine EndCalc();

  static constexpr float WAIT_TIME = 1.4f;
  engine::Ref<GameView> game_view;
  engine::Ref<Fade> fade_;
  engine::Ref<engine::Animator> animator_;
  int animation_number_;
  bool success_;
};

class GameSuccess : public GameResultScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "home";
  static constexpr int ANIMATION_NUMBER = 1;
  GameSuccess() : GameResultScreen(ANIMATION_NUMBER, true) {}
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

class GameFail : public GameResultScreen {
 public:
  static constexpr const char* CALLBACK_CMD = "home";
  static constexpr int ANIMATION_NUMBER = 2;
  GameFail() : GameResultScreen(ANIMATION_NUMBER, false) {}
  const char* CallbackCmd() const override { return CALLBACK_CMD; }
};

/// The persistent mirror of the mode, on "SystemCore"/"GameModeData".
class GameModeData : public engine::Behaviour {
 public:
  void SetGameState(std::int32_t s) { current_state_ = s; }
  std::int32_t GetState() const { return current_state_; }

 private:
  std::int32_t current_state_ = 0;
};

/// The mode state machine with its five screens (home, idle, play, success, fail).
class GameMode : public engine::Behaviour {
 public:
  enum STATE : std::int32_t { NONE = 0, HOME = 1, IDLE = 2, PLAY = 3, FAIL = 4, SUCCESS = 5 };

  void Init();
  void ClearAll();
  void ChangeGameMode(const std::string& cmd);
  void SetGameMain(GameMain* obj);
  void ChangeState(STATE s) { current_state_ = s; }
  STATE GetState() const { return current_state_; }

  /// Optional outward notification: "success" or "fail" when those screens finish.
  std::function<void(const std::string&)> callback;

  static void Describe(engine::TypeBuilder<GameMode>& b);

 private:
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
  engine::Ref<GameModeData> global_mode_;
};

}  // namespace game
