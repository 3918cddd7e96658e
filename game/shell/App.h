#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

class GameMain;
class DevTop;

/// The top-level router: shows exactly one of its child screens ("GameMain", "DevTop") and turns
/// the commands the screens report into the next screen.
class App : public engine::Behaviour {
 public:
  void Init();
  void StartGame();
  void StartGameDevelopStage(int stage_idx);
  void StartDevTop();
  void ActiveDevTop();
  /// The development key: opens the menu over the game, or, when the menu is showing, closes it
  /// and starts the game again from the stored level (as the menu's own start button does).
  /// Does nothing before `Init`: until then the boot owns the screen (the ad manager, consent).
  void ToggleDevTop();
  bool IsDevTopShowing() const;
  void CallbackGame(const std::string& cmd, int arg1);
  void CallbackGameStage(const std::string& cmd, int arg1) { CallbackGame(cmd, arg1); }
  void CallbackDevTop(const std::string& cmd, int v1);
  void CallbackTitle(const std::string&) { StartGame(); }
  /// Hides every direct child, then shows `child_name`; null (all hidden) when there is none.
  engine::Transform* VisibleChildByName(const std::string& child_name);
  void BlackScreenOff();
  void StartTitle(std::function<void()>) {}
  void StartDevProgress(std::function<void()>) {}

  static void Describe(engine::TypeBuilder<App>& b);

 private:
  GameMain* FindGameMain() const;
  DevTop* FindDevTop() const;

  bool isinit_ = false;
};

}  // namespace game
