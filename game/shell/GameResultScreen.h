#pragma once
#include "game/shell/Fade.h"
#include "game/shell/GameModeScreen.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class GameView;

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

}  // namespace game
