#pragma once
#include <functional>
#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "game/shell/UIBase.h"

namespace game {

class GameView;

/// The game screen whose panels ("Home", "Idle", "Play", "Success", "Fail" under
/// "UI/Canvas/Size") the mode machine switches one at a time.
class GameUI : public UIBase {
 public:
  void Init();
  engine::Transform* VisibleChildByName(const std::string& child_name);
  void SetVisibleUI(bool active);
  void SetGameView(GameView* obj);
  void ClearAll() {}

  /// Shows `btn_on_` when the action is permitted, else `btn_off_`.
  struct LockButton {
    engine::Ref<engine::GameObject> btn_on_;
    engine::Ref<engine::GameObject> btn_off_;
    std::function<bool()> PermitUnLock;
    void UpdateView();
  };

 private:
  void SetVisibleWaitScreen(bool active);
  engine::Ref<engine::Transform> size_, play_ui_, play_center_, play_right_, play_left_, clear_ui_, fail_ui_;
  engine::Ref<GameView> game_view_;
};

/// A home screen with centre, right and left areas.
class HomeUI : public UIBase {
 public:
  void Init();
  void SetVisibleUI(bool active);
  void SetCallBack(std::function<void(const std::string&)> func) { callback_ = std::move(func); }
  void SetGameView(GameView* obj);
  void ClearAll() {}

  std::function<void(bool)> write_vip_flag = [](bool) {};

 private:
  void SetVisibleWaitScreen(bool active);
  std::function<void(const std::string&)> callback_ = [](const std::string&) {};
  engine::Ref<engine::Transform> ui_center_, ui_right_, ui_left_;
  engine::Ref<GameView> game_view_;
};

/// An invisible graphic that still takes part in pointer hit tests: a touch area.
class ClickDetector : public engine::Graphic {};

/// Holds the sample scenes' log view; no behaviour.
class UIState : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> logScroller;
};

}  // namespace game
