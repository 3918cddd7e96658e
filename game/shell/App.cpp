/*
 * Switches between the game and the development menu by hiding all child screens and showing one.
 * Starting a screen hands it a callback, and the command strings it reports come back through
 * CallbackGame or CallbackDevTop, which pick the next step. Screens are looked up by child name on
 * each use, so nothing is cached, and a missing screen or component skips the step. Init must run
 * before ToggleDevTop has any effect.
 */
#include "game/shell/App.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/shell/DevTop.h"
#include "game/shell/GameMain.h"

namespace game {

void App::Describe(engine::TypeBuilder<App>& b) {
  b.Message("StartGame", &App::StartGame)
      .Message("BlackScreenOff", &App::BlackScreenOff)
      .Message("StartDevTop", &App::StartDevTop)
      .Message("ToggleDevTop", &App::ToggleDevTop);
}

GameMain* App::FindGameMain() const {
  engine::Transform* t = transform()->Find("GameMain");
  return t ? t->GetComponent<GameMain>() : nullptr;
}

DevTop* App::FindDevTop() const {
  engine::Transform* t = transform()->Find("DevTop");
  return t ? t->GetComponent<DevTop>() : nullptr;
}

// GameMain receives its link to this object before the game is started.
void App::Init() {
  isinit_ = true;
  if (GameMain* gm = FindGameMain()) gm->SetApp(this);
  StartGame();
}

engine::Transform* App::VisibleChildByName(const std::string& child_name) {
  std::vector<engine::Transform*> kids = transform()->children();
  for (engine::Transform* c : kids) c->game_object()->SetActive(false);
  engine::Transform* t = transform()->Find(child_name);
  // Only a direct child is accepted. The requested screen is hidden with the rest first, so one
  // already showing is switched off and on again.
  if (t && t->parent() == transform()) {
    t->game_object()->SetActive(true);
    return t;
  }
  return nullptr;
}

void App::StartGame() {
  VisibleChildByName("GameMain");
  // The callback checks this reference, so a command reported after the App is gone does nothing.
  engine::Ref<App> self = this;
  if (GameMain* gm = FindGameMain())
    gm->StartGame([self](const std::string& cmd, int a) {
      if (self) self->CallbackGame(cmd, a);
    });
}

void App::StartGameDevelopStage(int stage_idx) {
  VisibleChildByName("GameMain");
  engine::Ref<App> self = this;
  if (GameMain* gm = FindGameMain())
    gm->StartDevelopGame(stage_idx, [self](const std::string& cmd, int a) {
      if (self) self->CallbackGameStage(cmd, a);
    });
}

void App::StartDevTop() {
  VisibleChildByName("DevTop");
  DevTop* dev = FindDevTop();
  if (!dev) return;
  dev->SetGameData(FindGameMain());
  engine::Ref<App> self = this;
  dev->StartDevTop([self](const std::string& cmd, int v) {
    if (self) self->CallbackDevTop(cmd, v);
  });
}

bool App::IsDevTopShowing() const {
  engine::Transform* t = transform()->Find("DevTop");
  return t && t->parent() == transform() && t->game_object()->active_self();
}

void App::ToggleDevTop() {
  if (!isinit_) return;
  if (IsDevTopShowing())
    StartGame();
  else
    StartDevTop();
}

// Shows the menu and gives it the game data, but unlike StartDevTop neither starts it nor passes a
// command callback.
void App::ActiveDevTop() {
  VisibleChildByName("DevTop");
  if (DevTop* dev = FindDevTop()) dev->SetGameData(FindGameMain());
}

// "restart", "clear" and "gameover" restart GameMain without switching screens. Unknown commands
// are ignored, and so is the number.
void App::CallbackGame(const std::string& cmd, int) {
  if (cmd == "start") {
    StartGame();
  } else if (cmd == "restart" || cmd == "clear" || cmd == "gameover") {
    if (GameMain* gm = FindGameMain()) gm->Restart();
  } else if (cmd == "devtop") {
    StartDevTop();
  }
}

// `v1` matters only for "stage_dev", where it is the stage index to start.
void App::CallbackDevTop(const std::string& cmd, int v1) {
  if (cmd == "start")
    StartGame();
  else if (cmd == "stage_dev")
    StartGameDevelopStage(v1);
}

void App::BlackScreenOff() {
  if (engine::Transform* c = transform()->Find("Canvas")) c->game_object()->SetActive(false);
}

}  // namespace game
