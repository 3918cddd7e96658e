/*
 * Runs the development menu, which picks a stage, deletes saved data, flips the debug overlay and
 * starts a game through callback_. StartDevTop is the entry: its first call binds the buttons in
 * Init, and the page and stage handlers then change a member and redraw what shows it. SetGameData
 * belongs before that first call, because Init fetches the game view only once.
 */
#include "game/shell/DevTop.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/shell/DebugUI.h"
#include "game/shell/GameMain.h"
#include "engine/platform/PrefsStore.h"

namespace game {

using engine::Transform;

bool DevTop::b_ad_off_ = false;
int DevTop::day_of_week_ = -1;

void DevTop::SetGameData(GameMain* game) { game_main_ = game; }

void DevTop::StartDevTop(ResultCallback _callback) {
  Init();
  ViewStageName();
  ViewPage();
  callback_ = std::move(_callback);
  // An empty callback becomes a no-op because the start buttons call it without a test. They read
  // callback_ when pressed, so a later StartDevTop can replace it without binding the buttons
  // again.
  if (!callback_) callback_ = [](const std::string&, int) {};
}

void DevTop::Init() {
  if (IsSetuped()) return;
  SetupUI();
  AddButtonCallback("PageChange1", [this] { OnChangePage(1); });
  AddButtonCallback("PageChange0", [this] { OnChangePage(-1); });
  AddButtonCallback("StageMinus10", [this] { OnChangeStageIndex(-10, false); });
  AddButtonCallback("StageMinus1", [this] { OnChangeStageIndex(-1, false); });
  AddButtonCallback("StagePlus1", [this] { OnChangeStageIndex(1, false); });
  AddButtonCallback("StagePlus10", [this] { OnChangeStageIndex(10, false); });
  AddButtonCallback("GameStartButton", [this] {
    // Set before the callback, so that whatever it starts already sees the flag.
    b_ad_off_ = true;
    callback_("stage_dev", stage_index_);
  });
  // The index is read at the press, so 0 is sent once ClearButton has deleted the key.
  AddButtonCallback("GameStartButton_Release", [this] { callback_("start", engine::Prefs::GetInt("Stage_Index", 0)); });
  AddButtonCallback("AllClearButton", [] { engine::Prefs::DeleteAll(); });
  AddButtonCallback("ClearButton", [] { engine::Prefs::DeleteKey("Stage_Index"); });
  AddButtonCallback("DebugUIDisplay", [this] {
    DebugUI::display_ = !DebugUI::display_;
    // The overlay reads the flag by itself only when it is enabled: apply it at once.
    DebugUI* overlay = game_main_ ? game_main_->GetDebugUI() : nullptr;
    if (!overlay) overlay = debug_ui_.get();
    if (overlay) overlay->ApplyDisplay();
    ViewDebugUIDisplay();
  });
  if (game_main_) game_view_ = game_main_->GetGameView();
  ViewDebugUIDisplay();
}

void DevTop::OnChangeStageIndex(int n, bool) {
  stage_index_ += n;
  ViewStageName();
}

void DevTop::OnChangePage(int add_page) {
  // Wraps both ways: with page_num_ at 2, stepping back from page 0 gives -1, which the loop
  // raises to 1.
  int p = current_page_ + add_page;
  while (p < 0) p += page_num_;
  current_page_ = p % page_num_;
  ViewPage();
}

void DevTop::OnButtonStageCheckCommon(int add_index) {
  stage_check_index = engine::Mathf::Clamp(stage_check_index + add_index, 0, 9999);
}

void DevTop::OnButton_DayWeek_Plus() {
  day_of_week_ = std::min(day_of_week_ + 1, 6);
  ViewDayOfWeek();
}

void DevTop::OnButton_DayWeek_Minus() {
  // From the cleared value -1 this gives max(-2, 0) = 0, so stepping down also selects day 0.
  day_of_week_ = std::max(day_of_week_ - 1, 0);
  ViewDayOfWeek();
}

void DevTop::OnButton_DayWeek_Clear() {
  day_of_week_ = -1;
  ViewDayOfWeek();
}

void DevTop::ViewStageName() {
  if (engine::Text* t = GetText("TextStageName")) t->set_text("StageIndex:" + std::to_string(stage_index_));
}

void DevTop::ViewPage() {
  if (Transform* g = transform()->Find("Canvas/Size/Grid")) g->game_object()->SetActive(current_page_ == 0);
  if (Transform* g = transform()->Find("Canvas/Size/Grid_2")) g->game_object()->SetActive(current_page_ == 1);
}

void DevTop::ViewDayOfWeek() {
  Transform* group = transform()->Find("Canvas/Size/Grid/DayWeek/grid/DayWeekText");
  if (!group) return;
  // With no day chosen (-1) child 7 is shown; days 0 to 6 show the child of the same number.
  int active = day_of_week_ < 0 ? 7 : day_of_week_;
  for (int i = 0; i < group->child_count(); ++i) group->GetChild(i)->game_object()->SetActive(i == active);
}

void DevTop::ViewDebugUIDisplay() {
  if (engine::Text* t = GetText("TextDebugUIDisplay")) t->set_text(DebugUI::display_ ? "表示中" : "非表示中");
}

}  // namespace game
