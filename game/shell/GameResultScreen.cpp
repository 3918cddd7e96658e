/*
 * Runs the success and fail screens: enabling one starts its intro, a press starts the fade and
 * EndCalc, and EndCalc reports the end and restarts the session.
 */
#include "game/shell/GameResultScreen.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "game/shell/GameMain.h"
#include "game/stage/GameView.h"

namespace game {

using engine::Transform;

void GameResultScreen::Init() {
  // Tested before the base Init, which sets isinit_ itself; testing afterwards would skip the
  // animator lookup.
  if (isinit_) return;
  GameModeScreen::Init();
  animator_ = GetComponent<engine::Animator>();
}

void GameResultScreen::OnEnable() {
  if (engine::GameObject* gv = engine::GameObject::Find("GameView")) game_view = gv->GetComponent<GameView>();
  if (animator_) animator_->SetInteger("anim_num", animation_number_);
}

void GameResultScreen::Update() {
  if (!fade_ || !engine::Input::GetMouseButtonDown(0)) return;
  if (success_) engine::Log::Info("Fade");
  fade_->mode_ = Fade::FADE_OUTIN;
  fade_->game_object()->SetActive(true);
  // Every press while the screen is up starts another end routine, as the screen always did.
  StartCoroutine(EndCalc());
}

engine::Routine GameResultScreen::EndCalc() {
  co_await engine::WaitForSeconds(WAIT_TIME);
  // Together with WAIT_TIME the restart comes about 1.5 seconds after the press, counted in two
  // waits.
  co_await engine::WaitForSeconds(0.1);
  if (fade_) fade_->mode_ = Fade::NONE;
  callback_("home");
  if (game_main_) game_main_->Restart();
  engine::Log::Info(success_ ? "成功画面終了" : "失敗画面終了");
  if (success_) dev_callback_();
}

}  // namespace game
