/*
 * Gives a mode screen its button behaviour: ClearAll runs Init on first use, which wires the
 * button once, and then shows the "UI" subtree.
 */
#include "game/shell/GameModeScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/shell/GameMain.h"

namespace game {

using engine::Transform;

void GameModeScreen::SetGameMainData(GameMain* game) { game_main_ = game; }

void GameModeScreen::SetInfomation(std::function<void(const std::string&)> func, GameMain* main) {
  callback_ = std::move(func);
  game_main_ = main;
}

void GameModeScreen::Init() {
  if (isinit_) return;
  isinit_ = true;
  if (Transform* u = transform()->Find("UI")) ui_ = u->game_object();
  if (Transform* b = transform()->Find("UI/Canvas/Size/Center/Button")) button_ = b->GetComponent<engine::Button>();
  if (button_) {
    engine::Ref<GameModeScreen> self = this;
    button_->on_click().AddListener([self] {
      if (!self) return;
      // Both the callback and the derived class's command are looked up at the press, so
      // SetInfomation may replace the callback after the button is wired.
      self->callback_(self->CallbackCmd());
      if (self->ui_) self->ui_->SetActive(true);
    });
  }
}

void GameModeScreen::ClearAll() {
  Init();
  if (ui_) ui_->SetActive(true);
}

}  // namespace game
