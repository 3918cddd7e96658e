/*
 * Declares a screen that caches its areas in Init and holds a callback and a game view. Both
 * std::function members start as do-nothing lambdas rather than empty, since calling an empty
 * std::function throws.
 */
#pragma once
#include <functional>
#include <string>

#include "engine/core/Transform.h"
#include "game/shell/UIBase.h"

namespace game {

class GameView;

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

}  // namespace game
