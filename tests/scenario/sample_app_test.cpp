// The SdkSampleApp sample screen on the headless game: start-up, status cells, the ad buttons and
// the Firebase level buttons.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/analytics/FirebaseHelper.h"
#include "game/samples/InputField.h"
#include "game/samples/ScrollView.h"
#include "game/samples/SdkSampleApp.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/game/GameFixture.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// Boots the ad sample scene for each test and works the screen through its buttons, its keypad or
// a simulated pointer. The helpers look up objects by their path below the screen, so a test reads
// what the player would see in the cells. Results are checked on three sides: the cell texts, the
// ad manager's own state, and the analytics events recorded by the fixture. Most checks need
// ToReady first, and those on Firebase events also wait for Firebase itself, which has its own
// ready flag.
class SampleAppTest : public testing_support::GameFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Boot("Scenes/AdSample")) << log().Dump(); }

  SdkSampleApp* app() { return GameObject::Find("SdkSampleApp")->GetComponent<SdkSampleApp>(); }
  // Reports a missing path but does not stop the test, so null can come back and a caller that
  // goes on must check for it.
  Transform* At(const std::string& path) {
    Transform* t = app()->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t;
  }
  // The placeholder makes a comparison fail with a readable text instead of dereferencing null.
  std::string Cell(const std::string& name) {
    Transform* t = At(KestrelSample::AdSampleScreen::CellPath(name));
    return t ? t->GetComponent<Text>()->text() : "<missing>";
  }
  // Calls the button directly, without a pointer, so it works for a button whatever its place on
  // the screen. A failed assertion leaves this helper only, not the test that called it.
  void Press(const std::string& path) {
    Transform* t = At(path);
    ASSERT_NE(t, nullptr);
    t->GetComponent<Button>()->Press();
  }
  KestrelSample::InputField* Field() {
    return At("StageEvent/LevelInputField")->GetComponent<KestrelSample::InputField>();
  }
  // The extra step after the state change lets the screen write its cells before a test reads
  // them.
  void ToReady() {
    ASSERT_TRUE(StepUntil([&] { return app()->State() == SdkSampleApp::AppState::Ready; }, 600)) << log().Dump();
    Step();
  }
  // Adds up both kinds, so an event of the wrong kind is noticed as well as a missing one.
  int FirebaseLevelEvents() {
    return events().Count("firebase", "level_start") + events().Count("firebase", "level_end");
  }
};

TEST_F(SampleAppTest, StartsLikeTheBootAndFillsTheStatusCells) {
  Step();
  EXPECT_EQ(Cell("Cell_Status"), "Initialize");
  EXPECT_EQ(Cell("Cell_AdMode"), "develop");
  EXPECT_EQ(Cell("Cell_WrapperMode"), "AppLovin");
  EXPECT_EQ(Cell("Cell_Width"), std::to_string(engine().screen().width));
  EXPECT_EQ(Cell("Cell_Height"), std::to_string(engine().screen().height));
  EXPECT_EQ(Cell("Cell_DeviceScale"), "") << "filled only once the manager is ready";
  EXPECT_EQ(engine().application().target_frame_rate, 60);
  EXPECT_EQ(engine().screen().orientation, ScreenOrientation::Portrait);
  EXPECT_EQ(game::AdManagerAccess::Instance()->Mode(), std::optional<std::string>("develop"));

  ToReady();
  EXPECT_EQ(Cell("Cell_Status"), "Ready");
  EXPECT_EQ(Cell("Cell_Mgr"), "Ready");
  EXPECT_EQ(Cell("Cell_ConsentSkip"), "False");
  EXPECT_NE(Cell("Cell_Consent"), "");
  EXPECT_NE(Cell("Cell_DeviceScale"), "");
  EXPECT_EQ(Cell("Cell_NativeWidth"), std::to_string(engine().screen().width));
  EXPECT_EQ(Cell("Cell_BannerShowState"), "×");
  // A search that may only match at position 0 is a prefix test; the rest of the label depends on
  // the current setting.
  EXPECT_EQ(At("ToggleAppOpenAd/Text")->GetComponent<Text>()->text().rfind("起動AD ", 0), 0u);
  EXPECT_GT(events().Count("tenjin", "connect"), 0) << events().Dump();
  EXPECT_TRUE(StepUntil([] { return game::FirebaseHelper::IsReadyCore(); }, 60));
  EXPECT_FALSE(
      At(std::string(KestrelSample::AdSampleScreen::CELL_ROOT) + "Cell_ILRD/Item")->game_object()->active_self());
}

TEST_F(SampleAppTest, LevelButtonsParseTheTypedNumber) {
  ToReady();
  ASSERT_TRUE(StepUntil([] { return game::FirebaseHelper::IsReadyCore(); }, 60));
  events().Clear();
  struct Case {
    const char* typed;
    const char* button;
    bool error;
    const char* event;  // the Firebase event sent, or null
  };
  // Only a number that parses but is negative logs the error. Text that does not parse is dropped
  // silently, and so is 2147483648, one more than a 32-bit int can hold. Zero, a plus sign and
  // blanks around the digits are accepted.
  const Case cases[] = {
      {"-3", "StageEvent/LevelAttemptButton", true, nullptr},
      {"abc", "StageEvent/LevelCompleteButton", false, nullptr},
      {"", "StageEvent/LevelFailureButton", false, nullptr},
      {"2147483648", "StageEvent/LevelAttemptButton", false, nullptr},
      {"0", "StageEvent/LevelAttemptButton", false, "level_start"},
      {" 12 ", "StageEvent/LevelCompleteButton", false, "level_end"},
      {"+7", "StageEvent/LevelFailureButton", false, "level_end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    log().Clear();
    events().Clear();
    Field()->set_text(c.typed);
    Press(c.button);
    Step();
    EXPECT_EQ(log().Contains(LogLevel::Error, "Invalid level number"), c.error) << log().Dump();
    EXPECT_EQ(FirebaseLevelEvents(), c.event ? 1 : 0) << events().Dump();
    if (c.event) {
      EXPECT_EQ(events().Of("firebase", c.event).size(), 1u) << events().Dump();
    }
  }
}

TEST_F(SampleAppTest, TheKeypadTypesIntoTheFieldAndTheButtonSendsTheLevel) {
  ToReady();
  ASSERT_TRUE(StepUntil([] { return game::FirebaseHelper::IsReadyCore(); }, 60));
  // The field goes through "-", "", "4", "49", "4" and "42", so the back key is tried on the sign
  // as well as on a digit.
  for (const char* key : {"KeyMinus", "KeyBack", "Key4", "Key9", "KeyBack", "Key2"})
    Press(std::string("StageEvent/Keypad/") + key);
  Step();
  EXPECT_EQ(Field()->text(), "42");
  // The drawn text carries the caret at its end, while the field's own text does not.
  EXPECT_EQ(At("StageEvent/LevelInputField/Text")->GetComponent<Text>()->text(), "42|");
  events().Clear();
  Press("StageEvent/LevelFailureButton");
  Step();
  auto sent = events().Of("firebase", "level_end");
  ASSERT_EQ(sent.size(), 1u) << events().Dump();
  // Complete and failure both send level_end, so this parameter is what tells them apart.
  EXPECT_EQ(sent[0].params.at("success"), "false");
}

TEST_F(SampleAppTest, ARefusedRewardLeavesTheResultEmptyAndAnAcceptedOneWritesItsOutcome) {
  Step();
  Press("ShowReward");  // the manager is not ready yet: refused
  Step(5);
  EXPECT_EQ(Cell("Cell_ResultRewarded"), "");

  ToReady();
  // A ready manager need not have a rewarded ad loaded yet, hence the second wait.
  ASSERT_TRUE(StepUntil([&] { return game::AdManagerAccess::Instance()->CanRequestReward(); }, 1200)) << log().Dump();
  Press("ShowReward");
  ASSERT_TRUE(StepUntil([&] { return !Cell("Cell_ResultRewarded").empty(); }, 3000)) << log().Dump();
  const std::string result = Cell("Cell_ResultRewarded");
  // The simulated network and viewer decide the outcome, so each of the three texts is accepted;
  // they stand for reward earned, skipped and failed.
  EXPECT_TRUE(result == "報酬獲得" || result == "スキップ" || result == "失敗") << result;
}

TEST_F(SampleAppTest, RevenueRecordsBecomeTimedJsonLinesAndReachFirebase) {
  ToReady();
  ASSERT_TRUE(StepUntil([] { return game::FirebaseHelper::IsReadyCore(); }, 60));
  auto record = std::make_shared<kestrel::ILRDData>();
  record->platform = "AppLovin";
  // The quote inside the name checks the escaping: the JSON line must hold it with a backslash in
  // front.
  record->adSource = "Net\"A";
  record->adUnitName = "u1";
  record->adFormat = "BANNER";
  record->currency = "USD";
  record->value = 0.25;
  kestrel::AppAdManagerV2* m = game::AdManagerAccess::Instance();
  // Raising the manager's event by hand needs no real ad. The lines are read without a step in
  // between, so the handler has to add them during the call.
  m->OnRewardEvent.Invoke(record);
  m->OnRewardEvent.Invoke(nullptr);
  const auto& lines = app()->IlrdLines();
  ASSERT_EQ(lines.size(), 2u);
  // The first line is the local date and time in a fixed layout, the second the record with its
  // fields in this exact order.
  std::regex first(
      R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\n)"
      R"(\{"platform":"AppLovin","adSource":"Net\\"A","adUnitName":"u1","adFormat":"BANNER","currency":"USD","value":0\.25\})");
  EXPECT_TRUE(std::regex_match(lines[0]->text(), first)) << lines[0]->text();
  EXPECT_TRUE(lines[1]->text().ends_with("\nnull")) << lines[1]->text();
  EXPECT_TRUE(lines[0]->game_object()->active_self());
  EXPECT_EQ(lines[0]->transform()->parent(), At(std::string(KestrelSample::AdSampleScreen::CELL_ROOT) + "Cell_ILRD"));
  // The second line sits one line height below the first.
  const float y0 = lines[0]->GetComponent<RectTransform>()->anchored_position().y;
  const float y1 = lines[1]->GetComponent<RectTransform>()->anchored_position().y;
  // The y axis points up here, so the lower line has the smaller y and the difference is positive.
  EXPECT_FLOAT_EQ(y0 - y1, lines[0]->GetComponent<RectTransform>()->size_delta().y);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "OnILRD OnAdRevenuePaidEvent"));
  EXPECT_EQ(events().Count("firebase", "ad_impression_self"), 1) << "the missing record sends nothing";
}

TEST_F(SampleAppTest, BannerToggleAndRectangleButtonsReachTheManager) {
  ToReady();
  kestrel::AppAdManagerV2* m = game::AdManagerAccess::Instance();
  // The test compares with the value found at the start, so it holds whichever way the setting
  // stands. If it was on, the label must read 無効 (off) after the press.
  const bool before = m->IsAppOpenAdShowOnForeground();
  Press("ToggleAppOpenAd");
  Step();
  EXPECT_EQ(m->IsAppOpenAdShowOnForeground(), !before);
  EXPECT_EQ(At("ToggleAppOpenAd/Text")->GetComponent<Text>()->text(),
            std::string("起動AD ") + (before ? "無効" : "有効"));

  Press("ShowbannerTop");
  // The request flag is set within the press, but the cell turns to ○ only after the banner is
  // really up, which can take many frames.
  EXPECT_TRUE(m->IsBannerRequestedShow());
  ASSERT_TRUE(StepUntil([&] { return Cell("Cell_BannerShowState") == "○"; }, 1200)) << log().Dump();
  Press("Hidebanner");
  Step(2);
  EXPECT_EQ(Cell("Cell_BannerShowState"), "×");

  // The scene binds the rectangle buttons to the screen's public operations.
  Press("ShowRectangle");
  EXPECT_TRUE(m->IsRectangleRequestedShow());
  Press("HideRectangle");
  EXPECT_FALSE(m->IsRectangleRequestedShow());
}

TEST_F(SampleAppTest, PointerClicksReachTheButtons) {
  ToReady();
  testing_support::PointerDriver pointer(engine());
  const bool before = game::AdManagerAccess::Instance()->IsAppOpenAdShowOnForeground();
  // Goes through real pointer input at the button's place on the screen, so unlike Press it also
  // covers layout and hit testing.
  Rect r = At("ToggleAppOpenAd")->GetComponent<RectTransform>()->screen_rect();
  pointer.Click(r.center());
  EXPECT_EQ(game::AdManagerAccess::Instance()->IsAppOpenAdShowOnForeground(), !before);
  Rect k = At("StageEvent/Keypad/Key7")->GetComponent<RectTransform>()->screen_rect();
  pointer.Click(k.center());
  EXPECT_EQ(Field()->text(), "7");
}

}  // namespace

namespace {

TEST_F(SampleAppTest, TheStatusListScrollsByDragAndShowsOnlyWhatFitsItsViewport) {
  ToReady();
  kestrel::AppAdManagerV2* m = game::AdManagerAccess::Instance();
  // Each missing record still adds a line, which makes the list longer than its viewport.
  for (int i = 0; i < 12; ++i) m->OnRewardEvent.Invoke(nullptr);
  Step();
  auto* scroll = At("Scroll View")->GetComponent<KestrelSample::ScrollView>();
  const Rect view = At("Scroll View/Viewport")->GetComponent<RectTransform>()->screen_rect();
  Text* last = app()->IlrdLines().back().get();
  Text* first_cell = At(KestrelSample::AdSampleScreen::CellPath("Cell_Status"))->GetComponent<Text>();
  EXPECT_FALSE(last->enabled()) << "below the viewport";
  EXPECT_TRUE(first_cell->enabled());
  EXPECT_EQ(scroll->scroll(), 0.0f);
  ASSERT_GT(scroll->MaxScroll(), 0.0f);

  testing_support::PointerDriver pointer(engine());
  // A drag towards larger y pulls the content up and so moves towards the end of the list.
  // Starting and ending 20 units inside the edges keeps both points within the viewport.
  pointer.Drag({view.center().x, view.y + 20}, {view.center().x, view.y + view.height - 20}, 5);
  Step();
  EXPECT_GT(scroll->scroll(), 0.0f);
  // Two more drags ask for more than is left, so the offset must stop exactly at MaxScroll.
  pointer.Drag({view.center().x, view.y + 20}, {view.center().x, view.y + view.height - 20}, 5);
  pointer.Drag({view.center().x, view.y + 20}, {view.center().x, view.y + view.height - 20}, 5);
  Step();
  EXPECT_FLOAT_EQ(scroll->scroll(), scroll->MaxScroll()) << "clamped at the end of the list";
  EXPECT_TRUE(last->enabled());
  EXPECT_FALSE(first_cell->enabled()) << "scrolled out at the top";
  // Cells keep updating while hidden; a drag the other way brings them back.
  pointer.Drag({view.center().x, view.y + view.height - 20}, {view.center().x, view.y - 3000}, 5);
  Step();
  EXPECT_EQ(scroll->scroll(), 0.0f);
  EXPECT_TRUE(first_cell->enabled());
  EXPECT_EQ(first_cell->text(), "Ready");
}

}  // namespace
