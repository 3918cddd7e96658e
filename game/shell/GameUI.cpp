/*
 * Shows one panel of the game screen at a time and switches its UI parts on and off. Init caches
 * the panels once, and VisibleChildByName calls it first, so a mode change works even before the
 * owner has set the screen up.
 */
#include "game/shell/GameUI.h"

#include "engine/core/GameObject.h"
#include "game/stage/GameView.h"

namespace game {

using engine::Transform;

void GameUI::SetGameView(GameView* obj) { game_view_ = obj; }

void GameUI::Init() {
  if (IsSetuped()) return;
  SetupUI();
  size_ = transform()->Find("UI/Canvas/Size");
  if (size_) {
    play_ui_ = size_->Find("Play");
    if (play_ui_) {
      play_center_ = play_ui_->Find("Center");
      play_right_ = play_ui_->Find("Right");
      play_left_ = play_ui_->Find("Left");
    }
  }
  clear_ui_ = transform()->Find("UI/Canvas/Size/Success");
  fail_ui_ = transform()->Find("UI/Canvas/Size/Fail");
}

Transform* GameUI::VisibleChildByName(const std::string& child_name) {
  Init();
  if (!size_) return nullptr;
  std::vector<Transform*> kids = size_->children();
  for (Transform* c : kids) c->game_object()->SetActive(false);
  Transform* t = size_->Find(child_name);
  // Only a direct child of size_ counts as a panel; for other names the result is null and the
  // panels stay hidden.
  if (t && t->parent() == size_.get()) {
    t->game_object()->SetActive(true);
    return t;
  }
  return nullptr;
}

void GameUI::SetVisibleUI(bool active) {
  if (Transform* t = transform()->Find("UI")) t->game_object()->SetActive(active);
}

void GameUI::SetVisibleWaitScreen(bool active) {
  if (Transform* t = transform()->Find("UI/CanvasFront/Size/WaitScreen")) t->game_object()->SetActive(active);
}

void GameUI::LockButton::UpdateView() {
  // Without a PermitUnLock function the action counts as permitted, so btn_on_ is shown.
  bool permitted = PermitUnLock ? PermitUnLock() : true;
  if (btn_on_) btn_on_->SetActive(permitted);
  if (btn_off_) btn_off_->SetActive(!permitted);
}

}  // namespace game
