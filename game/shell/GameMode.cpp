/*
 * Switches the game between its home, idle, play, success and fail screens. Init finds the screens
 * once and gives each a callback: the first three send their button's command back into
 * ChangeGameMode, while the two result screens report outward through callback. Both routes into a
 * mode end in Enter, which keeps the state, the visible child, the game screen's panel and the
 * persistent mirror in step.
 */
#include "game/shell/GameMode.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/shell/GameMain.h"
#include "game/shell/GameUI.h"
#include "game/shell/GlobalObject.h"
#include "game/stage/GameView.h"

namespace game {

using engine::Transform;

void GameMode::Describe(engine::TypeBuilder<GameMode>& b) { b.Field("game_main_", &GameMode::game_main_); }

void GameMode::SetGameMain(GameMain* obj) { game_main_ = obj; }

void GameMode::Init() {
  if (isinit_) return;
  isinit_ = true;
  if (Transform* f = transform()->Find("Canvas/Size/Fade")) fade_ = f->GetComponent<Fade>();
  engine::Ref<GameMode> self = this;
  // The handlers hold a Ref and test it, since a screen may call back after this object is gone.
  auto change = [self](const std::string& cmd) {
    if (self) self->ChangeGameMode(cmd);
  };
  // The screen's own command is dropped: a result screen sends "home", but the listener receives
  // "success" or "fail". The member callback is read at that moment, so it may be set after Init.
  auto notify = [self](const char* what) {
    return [self, what](const std::string&) {
      if (self && self->callback) self->callback(what);
    };
  };
  auto find = [&](const char* name) -> Transform* { return transform()->Find(name); };
  if (Transform* t = find("GameModeHome")) game_home_ = t->GetComponent<GameHome>();
  if (game_home_) {
    game_home_->SetInfomation(change, game_main_.get());
    game_home_->ClearAll();
  }
  if (Transform* t = find("GameModeIdle")) game_idle_ = t->GetComponent<GameIdle>();
  if (game_idle_) {
    game_idle_->SetInfomation(change, game_main_.get());
    game_idle_->ClearAll();
  }
  if (Transform* t = find("GameModePlay")) game_play_ = t->GetComponent<GamePlay>();
  if (game_play_) {
    game_play_->SetInfomation(change, game_main_.get());
    game_play_->ClearAll();
  }
  if (Transform* t = find("GameModeSuccess")) game_success_ = t->GetComponent<GameSuccess>();
  if (game_success_) {
    game_success_->SetInfomation(notify("success"), game_main_.get());
    game_success_->SetFade(fade_.get());
    game_success_->ClearAll();
  }
  if (Transform* t = find("GameModeFail")) game_fail_ = t->GetComponent<GameFail>();
  if (game_fail_) {
    game_fail_->SetInfomation(notify("fail"), game_main_.get());
    game_fail_->SetFade(fade_.get());
    game_fail_->ClearAll();
  }
  if (GlobalObject* core = GlobalObject::GetInstance("SystemCore"))
    if (Transform* d = core->transform()->Find("GameModeData")) global_mode_ = d->GetComponent<GameModeData>();
  // Comes last because Enter uses the screens and global_mode_ found above.
  Enter(HOME, game_home_.get(), "GameModeHome", "Home");
}

void GameMode::ClearAll() {
  Init();
  Enter(HOME, game_home_.get(), "GameModeHome", "Home");
}

// A command that matches none of the five names leaves the mode as it is.
void GameMode::ChangeGameMode(const std::string& cmd) {
  if (cmd == "home")
    Enter(HOME, game_home_.get(), "GameModeHome", "Home");
  else if (cmd == "idle")
    Enter(IDLE, game_idle_.get(), "GameModeIdle", "Idle");
  else if (cmd == "play")
    Enter(PLAY, game_play_.get(), "GameModePlay", "Play");
  else if (cmd == "success")
    Enter(SUCCESS, game_success_.get(), "GameModeSuccess", "Success");
  else if (cmd == "fail")
    Enter(FAIL, game_fail_.get(), "GameModeFail", "Fail");
}

void GameMode::Enter(STATE s, GameModeScreen* screen, const char* child, const char* panel) {
  current_state_ = s;
  // Runs before the child is shown, so the screen's Init has already found its parts when OnEnable
  // runs.
  if (screen) screen->ClearAll();
  VisibleChildByName(child);
  if (game_main_)
    if (GameView* view = game_main_->GetGameView())
      if (GameUI* ui = view->GetGameUI()) ui->VisibleChildByName(panel);
  if (global_mode_) global_mode_->SetGameState(current_state_);
}

Transform* GameMode::VisibleChildByName(const std::string& child_name) {
  std::vector<Transform*> kids = transform()->children();
  // "Canvas" stays active because the fade lives under it, at "Canvas/Size/Fade".
  for (Transform* c : kids)
    if (c->game_object()->name() != "Canvas") c->game_object()->SetActive(false);
  Transform* t = transform()->Find(child_name);
  // Find also accepts paths, so a match deeper than a direct child is refused; the other children
  // are hidden by then and the result is null.
  if (t && t->parent() == transform()) {
    t->game_object()->SetActive(true);
    return t;
  }
  return nullptr;
}

}  // namespace game
