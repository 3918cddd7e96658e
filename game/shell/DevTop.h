/*
 * Holds the menu's state and its entry points. The stage index, page and callback belong to one
 * menu, while the ad flag and the day are static and shared by all code that reads them. A caller
 * sets the game data, then calls StartDevTop, which installs the callback that reports choices.
 */
#pragma once
#include <string>

#include "game/shell/UIBase.h"
#include "game/stage/GameView.h"

namespace game {

class GameMain;
class DebugUI;
class GameSuccess;

/// The development menu: pick a stage index and start it, start the normal game, wipe stored
/// preferences, switch the debug overlay on or off.
class DevTop : public UIBase {
 public:
  void StartDevTop(ResultCallback _callback);
  void Init();
  // Changes the number without redrawing the label, unlike OnChangeStageIndex.
  void AddStageIndex(int n) { stage_index_ += n; }
  int GetStageIndex() const { return stage_index_; }
  void SetGameData(GameMain* game);
  GameMain* GetGameData() const { return game_main_.get(); }
  int CurrentPage() const { return current_page_; }

  void OnChangeStageIndex(int n, bool b_loop);
  void OnChangePage(int add_page);
  void OnButtonStageCheckCommon(int add_index);
  void OnButton_DayWeek_Plus();
  void OnButton_DayWeek_Minus();
  void OnButton_DayWeek_Clear();
  void OnButton_MapCapture(int _mode) { callback_("map_capture", _mode); }
  void OnButton_ResetTutorial() {}
  void ViewTextStageCheck() {}

  static bool b_ad_off_;
  static int day_of_week_;

 private:
  void ViewStageName();
  void ViewPage();
  void ViewDayOfWeek();
  void ViewDebugUIDisplay();

  int stage_index_ = 0;
  // Starts as a do-nothing function, so a call before StartDevTop is harmless.
  ResultCallback callback_ = [](const std::string&, int) {};
  engine::Ref<GameMain> game_main_;
  engine::Ref<GameView> game_view_;
  engine::Ref<DebugUI> debug_ui_;
  engine::Ref<GameSuccess> success_mode_;
  // Must match the number of grids that ViewPage switches.
  int page_num_ = 2;
  int current_page_ = 0;
  int stage_check_index = 0;
};

}  // namespace game
