#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "game/shell/UIBase.h"

namespace game {

class App;
class DevTop;
class GameMain;
class GameMode;

/// The debug overlay: a small panel of buttons over the game (restart, force a mode, popups,
/// open the development menu). Its canvas shows only while `display_` is on.
class DebugUI : public UIBase {
 public:
  void OnEnable() override;
  /// Shows or hides the canvas to match `display_` now (the development menu's switch calls it
  /// after flipping the flag); switched on, it shows the button panel.
  void ApplyDisplay();
  void Init();
  void ClearAll() { game_object()->SetActive(false); }
  bool IsShowPopup() const;
  void SetCallBack(std::function<void(const std::string&)> func) { callback_ = std::move(func); }
  /// Hides every child of `size_`, then shows `child_name` unless it is "all".
  void VisibleChildByName(const std::string& child_name);

  void OnOpenPopup1();
  void OnOpenPopup2();
  void ClosePopup();
  void OnRestart();
  void OnBackHome();
  void OnBackSuccess();
  void OnBackFail();
  void OnStartDevTop();

  static bool display_;

  static void Describe(engine::TypeBuilder<DebugUI>& b);

 private:
  engine::Ref<App> app_;
  engine::Ref<DevTop> devtop_;
  engine::Ref<GameMain> game_main_;
  engine::Ref<GameMode> game_mode_;
  std::function<void(const std::string&)> callback_ = [](const std::string&) {};
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<engine::Transform> size_;
  engine::Ref<engine::GameObject> buttons_, popup_ui1_, popup_ui2_;
};

}  // namespace game
