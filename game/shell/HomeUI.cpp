/*
 * Looks up the home screen's three areas once and switches its UI on request.
 */
#include "game/shell/HomeUI.h"

#include "engine/core/GameObject.h"
#include "game/stage/GameView.h"

namespace game {

using engine::Transform;

void HomeUI::SetGameView(GameView* obj) { game_view_ = obj; }

void HomeUI::Init() {
  if (IsSetuped()) return;
  SetupUI();
  ui_center_ = transform()->Find("UI/Canvas/Size/Center");
  ui_right_ = transform()->Find("UI/Canvas/Size/Right");
  ui_left_ = transform()->Find("UI/Canvas/Size/Left");
}

void HomeUI::SetVisibleUI(bool active) {
  // The path is looked up at the call rather than cached, so this works before Init and does
  // nothing if "UI" is absent.
  if (Transform* t = transform()->Find("UI")) t->game_object()->SetActive(active);
}

void HomeUI::SetVisibleWaitScreen(bool active) {
  if (Transform* t = transform()->Find("UI/CanvasFront/Size/WaitScreen")) t->game_object()->SetActive(active);
}

}  // namespace game
