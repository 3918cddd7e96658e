/*
 * Runs a debug overlay whose panels are children of one object, shown one at a time by name. A
 * shared display flag decides whether the canvas is on, and OnEnable and ApplyDisplay copy that
 * flag to it. The button handlers log, pass the request to the game, its mode or the App, and then
 * choose which panel stays visible. References to those targets may be empty, in which case only
 * the panel change happens.
 */
#include "game/shell/DebugUI.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "game/shell/App.h"
#include "game/shell/DevTop.h"
#include "game/shell/GameMain.h"
#include "game/shell/GameMode.h"

namespace game {

// Static, so all overlays share one setting; it starts out hidden.
bool DebugUI::display_ = false;

void DebugUI::Describe(engine::TypeBuilder<DebugUI>& b) {
  b.Field("app_", &DebugUI::app_)
      .Field("devtop_", &DebugUI::devtop_)
      .Field("game_main_", &DebugUI::game_main_)
      .Field("game_mode_", &DebugUI::game_mode_)
      .Field("canvas_", &DebugUI::canvas_)
      .Field("size_", &DebugUI::size_)
      .Field("buttons_", &DebugUI::buttons_)
      .Field("popup_ui1_", &DebugUI::popup_ui1_)
      .Field("popup_ui2_", &DebugUI::popup_ui2_)
      .Message("OnOpenPopup1", &DebugUI::OnOpenPopup1)
      .Message("OnOpenPopup2", &DebugUI::OnOpenPopup2)
      .Message("ClosePopup", &DebugUI::ClosePopup)
      .Message("OnRestart", &DebugUI::OnRestart)
      .Message("OnBackHome", &DebugUI::OnBackHome)
      .Message("OnBackSuccess", &DebugUI::OnBackSuccess)
      .Message("OnBackFail", &DebugUI::OnBackFail)
      .Message("OnStartDevTop", &DebugUI::OnStartDevTop);
}

void DebugUI::OnEnable() {
  // Without a canvas there is nothing to show, so the overlay switches its whole object off.
  if (!canvas_) {
    game_object()->SetActive(false);
    return;
  }
  canvas_->SetActive(display_);
}

void DebugUI::ApplyDisplay() {
  if (!canvas_) {
    game_object()->SetActive(false);
    return;
  }
  canvas_->SetActive(display_);
  // The overlay's own menu button hides every panel; switched on again it starts from the buttons.
  if (display_) VisibleChildByName("Buttons");
}

void DebugUI::Init() {
  if (engine::Transform* t = transform()->Find("Canvas/Size/ButtonSwitch")) t->game_object()->SetActive(false);
  if (engine::Transform* t = transform()->Find("Canvas/Size/Popup")) t->game_object()->SetActive(false);
}

// Reads each popup's own active flag, and a popup reference that is not set counts as closed.
bool DebugUI::IsShowPopup() const {
  return (popup_ui1_ && popup_ui1_->active_self()) || (popup_ui2_ && popup_ui2_->active_self());
}

// Hides every panel before showing the named one. The word "all" stops after the hiding, so it
// leaves no panel visible; an unknown name ends the same way.
void DebugUI::VisibleChildByName(const std::string& child_name) {
  if (!size_) return;
  std::vector<engine::Transform*> kids = size_->children();
  for (engine::Transform* c : kids) c->game_object()->SetActive(false);
  if (child_name == "all") return;
  if (engine::Transform* t = size_->Find(child_name)) t->game_object()->SetActive(true);
}

void DebugUI::OnOpenPopup1() {
  engine::Log::Info("ポップアップUI1枚目表示処理");
  VisibleChildByName("Popup");
}

void DebugUI::OnOpenPopup2() {
  engine::Log::Info("ポップアップUI2枚目表示処理");
  VisibleChildByName("Popup2");
}

void DebugUI::ClosePopup() {
  engine::Log::Info("ポップアップUI終了処理");
  VisibleChildByName("Buttons");
}

void DebugUI::OnRestart() {
  engine::Log::Info("リスタートボタン処理");
  // The restart comes first and the button panel returns afterwards, whether or not a game is
  // bound.
  if (game_main_) game_main_->Restart();
  VisibleChildByName("Buttons");
}

void DebugUI::OnBackHome() {
  engine::Log::Info("ホーム画面遷移ボタン処理");
  if (game_mode_) game_mode_->ChangeGameMode("home");
  VisibleChildByName("Buttons");
}

void DebugUI::OnBackSuccess() {
  engine::Log::Info("成功画面遷移ボタン処理");
  if (game_mode_) game_mode_->ChangeGameMode("success");
  VisibleChildByName("Buttons");
}

void DebugUI::OnBackFail() {
  engine::Log::Info("失敗画面遷移ボタン処理");
  if (game_mode_) game_mode_->ChangeGameMode("fail");
  VisibleChildByName("Buttons");
}

void DebugUI::OnStartDevTop() {
  engine::Log::Info("開発用メニュー起動ボタン処理");
  // ActiveDevTop shows the menu without starting it, and "all" then clears the overlay's panels;
  // ApplyDisplay brings the buttons back when the display flag is on.
  if (app_) app_->ActiveDevTop();
  VisibleChildByName("all");
}

}  // namespace game
