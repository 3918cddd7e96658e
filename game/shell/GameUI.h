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

}  // namespace game
