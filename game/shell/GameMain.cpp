#include "game/shell/GameMain.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/shell/App.h"
#include "game/shell/DebugUI.h"
#include "game/shell/GameMode.h"
#include "game/shell/GameUI.h"
#include "game/shell/Startup.h"

namespace game {

namespace {
// The game screen under the session: its mode panels (separate from the HUD).
constexpr const char* GAME_SCREEN_PATH = "Size/ModeUI";
}  // namespace

void GameMain::Describe(engine::TypeBuilder<GameMain>& b) {
  b.Field("game_mode_", &GameMain::game_mode_)
      .Field("debug_ui_", &GameMain::debug_ui_)
      .Field("blackScreen", &GameMain::blackScreen);
}

void GameMain::SetApp(App* app) { app_ = app; }
void GameMain::SetGameMode(GameMode* m) { game_mode_ = m; }
void GameMain::SetDebugUI(DebugUI* d) { debug_ui_ = d; }

void GameMain::Init() {
  if (isinit_) return;
  isinit_ = true;
  if (engine::Transform* t = transform()->Find("GameView")) game_view_ = t->GetComponent<GameView>();
  if (!game_view_) {
    engine::Log::Error("GameMain: no GameView under \"GameView\"");
    return;
  }
  game_view_->SetGameMain(this);
  game_view_->SetApp(app_);
  // The session's links up to the shell: the boot component (found by name) and the game screen.
  if (engine::GameObject* s = engine::GameObject::Find("Startup")) game_view_->SetStartup(s->GetComponent<Startup>());
  if (engine::Transform* ui = game_view_->transform()->Find(GAME_SCREEN_PATH))
    game_view_->SetGameUI(ui->GetComponent<GameUI>());
  game_view_->Init();
  // The mode machine and the game screen are bound in the scene; the session owner brings them
  // up with itself so that the debug overlay's mode changes have something to act on.
  if (GameUI* ui = game_view_->GetGameUI()) {
    ui->SetGameView(game_view_.get());
    ui->Init();
  }
  if (game_mode_) {
    game_mode_->SetGameMain(this);
    game_mode_->Init();
  }
}

void GameMain::ClearAll() {
  Init();
  if (game_view_) game_view_->ClearAll();
}

ResultCallback GameMain::Forwarder() {
  engine::Ref<GameMain> self = this;
  return [self](const std::string& cmd, int arg) {
    if (self) self->callback_(cmd, arg);
  };
}

void GameMain::StartGame(ResultCallback _callback) {
  ClearAll();
  if (_callback) callback_ = _callback;
  restart_func_ = [this, _callback] { StartGame(_callback); };
  if (game_view_) game_view_->StartStage(Forwarder());
  mode_callback_("home");
}

void GameMain::StartDevelopGame(int _dev_stage_idx, ResultCallback _callback) {
  ClearAll();
  if (_callback) callback_ = _callback;
  restart_func_ = [this, _dev_stage_idx] { StartDevelopGame(_dev_stage_idx, nullptr); };
  if (game_view_) game_view_->StartDevelopStage(_dev_stage_idx, Forwarder());
}

}  // namespace game
