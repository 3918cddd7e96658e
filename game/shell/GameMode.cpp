#include "game/shell/GameMode.h"

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/shell/GameMain.h"
#include "game/shell/GameUI.h"
#include "game/shell/GlobalObject.h"
#include "game/stage/GameView.h"

namespace game {

using engine::Transform;

// --- Fade ----------------------------------------------------------------------------------------

void Fade::Describe(engine::TypeBuilder<Fade>& b) {
  b.Field("mode_", &Fade::mode_).Field("is_debug_", &Fade::is_debug_).Message("EndAnim", &Fade::EndAnim);
}

void Fade::OnEnable() {
  if (!fade_) {
    if (Transform* p = transform()->Find("Panel")) fade_ = p->GetComponent<engine::Image>();
    animator_ = GetComponent<engine::Animator>();
    gameObject()->SetActive(false);
    return;
  }
  if (mode_ != NONE) {
    if (animator_) animator_->SetInteger("anim_num", mode_);
    is_end_ = false;
  }
}

void Fade::EndAnim() {
  mode_ = NONE;
  if (animator_) animator_->SetInteger("anim_num", 0);
  is_end_ = true;
  gameObject()->SetActive(false);
}

// --- screens -------------------------------------------------------------------------------------

void GameModeScreen::SetGameMainData(GameMain* game) { game_main_ = game; }

void GameModeScreen::SetInfomation(std::function<void(const std::string&)> func, GameMain* main) {
  callback_ = std::move(func);
  game_main_ = main;
}

void GameModeScreen::Init() {
  if (isinit_) return;
  isinit_ = true;
  if (Transform* u = transform()->Find("UI")) ui_ = u->gameObject();
  if (Transform* b = transform()->Find("UI/Canvas/Size/Center/Button")) button_ = b->GetComponent<engine::Button>();
  if (button_) {
    engine::Ref<GameModeScreen> self = this;
    button_->onClick().AddListener([self] {
      if (!self) return;
      self->callback_(self->CallbackCmd());
      if (self->ui_) self->ui_->SetActive(true);
    });
  }
}

void GameModeScreen::ClearAll() {
  Init();
  if (ui_) ui_->SetActive(true);
}

void GameResultScreen::Init() {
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
  fade_->gameObject()->SetActive(true);
  // Every press while the screen is up starts another end routine, as the screen always did.
  StartCoroutine(EndCalc());
}

engine::Routine GameResultScreen::EndCalc() {
  co_await engine::WaitForSeconds(WAIT_TIME);
  co_await engine::WaitForSeconds(0.1);
  if (fade_) fade_->mode_ = Fade::NONE;
  callback_("home");
  if (game_main_) game_main_->Restart();
  engine::Log::Info(success_ ? "成功画面終了" : "失敗画面終了");
  if (success_) dev_callback_();
}

// --- GameMode ------------------------------------------------------------------------------------

void GameMode::Describe(engine::TypeBuilder<GameMode>& b) { b.Field("game_main_", &GameMode::game_main_); }

void GameMode::SetGameMain(GameMain* obj) { game_main_ = obj; }

void GameMode::Init() {
  if (isinit_) return;
  isinit_ = true;
  if (Transform* f = transform()->Find("Canvas/Size/Fade")) fade_ = f->GetComponent<Fade>();
  engine::Ref<GameMode> self = this;
  auto change = [self](const std::string& cmd) {
    if (self) self->ChangeGameMode(cmd);
  };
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
  Enter(HOME, game_home_.get(), "GameModeHome", "Home");
}

void GameMode::ClearAll() {
  Init();
  Enter(HOME, game_home_.get(), "GameModeHome", "Home");
}

void GameMode::ChangeGameMode(const std::string& cmd) {
  if (cmd == "home") Enter(HOME, game_home_.get(), "GameModeHome", "Home");
  else if (cmd == "idle") Enter(IDLE, game_idle_.get(), "GameModeIdle", "Idle");
  else if (cmd == "play") Enter(PLAY, game_play_.get(), "GameModePlay", "Play");
  else if (cmd == "success") Enter(SUCCESS, game_success_.get(), "GameModeSuccess", "Success");
  else if (cmd == "fail") Enter(FAIL, game_fail_.get(), "GameModeFail", "Fail");
}

void GameMode::Enter(STATE s, GameModeScreen* screen, const char* child, const char* panel) {
  current_state_ = s;
  if (screen) screen->ClearAll();
  VisibleChildByName(child);
  if (game_main_)
    if (GameView* view = game_main_->GetGameView())
      if (GameUI* ui = view->GetGameUI()) ui->VisibleChildByName(panel);
  if (global_mode_) global_mode_->SetGameState(current_state_);
}

Transform* GameMode::VisibleChildByName(const std::string& child_name) {
  std::vector<Transform*> kids = transform()->children();
  for (Transform* c : kids)
    if (c->gameObject()->name() != "Canvas") c->gameObject()->SetActive(false);
  Transform* t = transform()->Find(child_name);
  if (t && t->parent() == transform()) {
    t->gameObject()->SetActive(true);
    return t;
  }
  return nullptr;
}

}  // namespace game
