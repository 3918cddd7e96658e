#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/stage/GameView.h"

namespace game {

class App;
class GameMode;
class DebugUI;

/// Owner of the game session under the router's child "GameMain": starts a session for the
/// stored level or a chosen development stage, remembers how to start the same one again, and
/// forwards session results to the router's callback.
class GameMain : public engine::Behaviour {
 public:
  void StartGame(ResultCallback _callback = nullptr);
  void StartDevelopGame(int _dev_stage_idx, ResultCallback _callback = nullptr);
  void Restart() { restart_func_(); }
  void ClearAll();
  GameView* GetGameView() const { return game_view_.get(); }
  GameMode* GetGameMode() const { return game_mode_.get(); }
  DebugUI* GetDebugUI() const { return debug_ui_.get(); }
  void SetCallBack(ResultCallback func) { callback_ = std::move(func); }
  void SetModeCallBack(std::function<void(const std::string&)> func) { mode_callback_ = std::move(func); }
  void SetApp(App* app);
  void SetGameMode(GameMode* m);
  void SetDebugUI(DebugUI* d);

  std::function<void(std::function<void()>)> pendingPaymentContinueAsync_ = [](std::function<void()>) {};

  static void Describe(engine::TypeBuilder<GameMain>& b);

 private:
  void Init();
  ResultCallback Forwarder();

  ResultCallback callback_ = [](const std::string&, int) {};
  std::function<void()> restart_func_ = [] {};
  std::function<void(const std::string&)> mode_callback_ = [](const std::string&) {};
  engine::Ref<App> app_;
  engine::Ref<GameView> game_view_;
  engine::Ref<GameMode> game_mode_;
  engine::Ref<DebugUI> debug_ui_;
  bool isinit_ = false;
  engine::Ref<engine::GameObject> blackScreen;
};

}  // namespace game
