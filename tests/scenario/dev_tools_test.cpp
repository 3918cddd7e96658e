// The development menu, the debug overlay, the screen index and the session owner's restarts.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/App.h"
#include "game/shell/DebugUI.h"
#include "game/shell/DevTop.h"
#include "game/shell/GameMain.h"
#include "game/shell/GameMode.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "engine/platform/Input.h"
#include "sdk/max/MaxNetwork.h"
#include "tests/support/game/GameFixture.h"
#include "engine/platform/PrefsStore.h"

using namespace engine;

namespace {

// Boots the headless game with three small test stages and drives its development tools through
// the buttons and messages a person would use, or by calling their methods directly. The menu
// reports each choice as a command and a number, which the tests collect in a list. The overlay
// depends on a static display flag shared with the menu's switch, so it has to be cleared before
// each boot. Other tests follow the session itself through restarts, a hit stop cut short, and an
// ad closed while the menu is up, checking the stage, time scale and stored level afterwards.
class DevToolsTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    // The flag is static and outlives a test, so one that left the overlay switched on would make
    // the next one boot with it showing.
    game::DebugUI::display_ = false;
    ASSERT_TRUE(Boot()) << log().Dump();
    // Three stages make the wrap of a stage index easy to follow: index 7 gives 7 mod 3 = 1, the
    // second name.
    stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600)) << log().Dump();
  }
  game::Startup* startup() { return GameObject::Find("Startup")->GetComponent<game::Startup>(); }
  game::App* app() { return GameObject::Find("Router")->GetComponent<game::App>(); }
  game::GameMain* game_main() { return GameObject::Find("Router/GameMain")->GetComponent<game::GameMain>(); }
  game::StageController* stage() {
    return GameObject::Find("GameView")
        ->transform()
        ->Find("Size/StageController")
        ->GetComponent<game::StageController>();
  }
  // Shows the menu through the app, then hands it a callback that appends each command to `sent`.
  // The callback keeps the bare pointer, so the list must outlive every press made on the menu.
  game::DevTop* OpenDevTop(std::vector<std::pair<std::string, int>>* sent) {
    app()->StartDevTop();
    auto* dev = GameObject::Find("Router/DevTop")->GetComponent<game::DevTop>();
    dev->StartDevTop([sent](const std::string& c, int v) { sent->emplace_back(c, v); });
    return dev;
  }
  // A missing button fails the test, but the fatal assertion leaves only this helper: the test
  // goes on with its next line.
  void Press(game::UIBase* ui, const char* name) {
    Button* b = ui->GetButton(name);
    ASSERT_NE(b, nullptr) << name;
    b->Press();
  }
  std::string Label(game::UIBase* ui, const char* name) { return ui->GetText(name)->text(); }
};

// Three steps of +1 and one of -10 give 3 - 10 = -7, so the index is neither clamped at zero nor
// wrapped by the menu. Press and release of the start button together send exactly two commands,
// the index before the start.
TEST_F(DevToolsTest, StageIndexButtonsAndStartCommands) {
  std::vector<std::pair<std::string, int>> sent;
  game::DevTop* dev = OpenDevTop(&sent);
  for (const char* b : {"StagePlus1", "StagePlus1", "StagePlus1"}) Press(dev, b);
  Press(dev, "StageMinus10");
  EXPECT_EQ(Label(dev, "TextStageName"), "StageIndex:-7");
  Press(dev, "GameStartButton");
  Press(dev, "GameStartButton_Release");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::pair<std::string, int>{"stage_dev", -7}));
  EXPECT_EQ(sent[1], (std::pair<std::string, int>{"start", 0}));
  EXPECT_TRUE(game::DevTop::b_ad_off_);
}

// There are two pages, so a step either way from either page lands on the other: 0 to 1 by the
// first button, 1 to 0 by the second, then 0 to 1 by the second again. The last step matters,
// because the overlay switch is on page 1.
TEST_F(DevToolsTest, PagesWrapBothWaysAndTheOverlaySwitchFlipsItsLabel) {
  std::vector<std::pair<std::string, int>> sent;
  game::DevTop* dev = OpenDevTop(&sent);
  Transform* grid = dev->transform()->Find("Canvas/Size/Grid");
  Transform* grid2 = dev->transform()->Find("Canvas/Size/Grid_2");
  EXPECT_TRUE(grid->game_object()->active_self());
  Press(dev, "PageChange0");  // on page 0 it wraps to page 1
  EXPECT_EQ(dev->CurrentPage(), 1);
  EXPECT_TRUE(grid2->game_object()->active_self());
  EXPECT_FALSE(grid->game_object()->active_self());
  Press(dev, "PageChange1");
  EXPECT_EQ(dev->CurrentPage(), 0);
  Press(dev, "PageChange1");
  Press(dev, "DebugUIDisplay");
  EXPECT_TRUE(game::DebugUI::display_);
  // The label tells the present state (showing, not showing), not what the next press will do.
  EXPECT_EQ(Label(dev, "TextDebugUIDisplay"), "表示中");
  Press(dev, "DebugUIDisplay");
  EXPECT_FALSE(game::DebugUI::display_);
  EXPECT_EQ(Label(dev, "TextDebugUIDisplay"), "非表示中");
}

TEST_F(DevToolsTest, TheMenusOverlaySwitchShowsAndHidesTheOverlayAtOnce) {
  GameObject* overlay = GameObject::Find("DebugUI");
  ASSERT_NE(overlay, nullptr);
  GameObject* canvas = overlay->transform()->Find("Canvas")->game_object();
  GameObject* buttons = overlay->transform()->Find("Canvas/Size/Buttons")->game_object();
  ASSERT_FALSE(canvas->active_self());
  std::vector<std::pair<std::string, int>> sent;
  game::DevTop* dev = OpenDevTop(&sent);
  Press(dev, "PageChange1");  // the switch is on the second page
  Press(dev, "DebugUIDisplay");
  EXPECT_TRUE(canvas->active_self()) << "switched on";
  EXPECT_TRUE(buttons->active_in_hierarchy());
  Press(dev, "DebugUIDisplay");
  EXPECT_FALSE(canvas->active_self()) << "switched off";

  // Switched on, it stays up in the game, and its buttons reach the mode machine's screens.
  Press(dev, "DebugUIDisplay");
  // Leaving the menu for the game must not take the overlay down, hence the check through the
  // whole hierarchy rather than the canvas's own flag.
  app()->StartGame();
  Step();
  EXPECT_TRUE(canvas->active_in_hierarchy());
  overlay->transform()->Find("Canvas/Size/Buttons/Success")->GetComponent<Button>()->Press();
  auto* mode = GameObject::Find("Router/GameMain/GameMode")->GetComponent<game::GameMode>();
  EXPECT_EQ(mode->GetState(), game::GameMode::SUCCESS);
  // The overlay's own menu button hides its panels; switching it on again brings the buttons back.
  overlay->transform()->Find("Canvas/Size/Buttons/DevTop")->GetComponent<Button>()->Press();
  EXPECT_FALSE(buttons->active_self());
  // The switch still stands at on from its last press, so it takes two: the first turns it off,
  // the second on.
  Press(dev, "DebugUIDisplay");
  Press(dev, "DebugUIDisplay");
  EXPECT_TRUE(buttons->active_self());
}

TEST_F(DevToolsTest, TheDevelopmentKeyOpensAndClosesTheMenuAndAnAdClosedMeanwhileLeavesTheGameWhole) {
  // SetUp has already waited for READY; booting again gives a session still on its way up, which
  // the first toggle needs.
  ASSERT_TRUE(Reboot()) << log().Dump();
  sdk::max::MaxNetwork& net = sdk::max::MaxNetwork::Of();
  // Every request is filled, half a second after it is made, so the ad's arrival does not hang on
  // chance.
  net.profile().interstitial.fill_rate = 1.0;
  net.profile().interstitial.load_latency_s = 0.5;
  net.viewer_closes = false;  // the person closes the ad
  GameObject* router = GameObject::Find("Router");
  GameObject* menu = router->transform()->Find("DevTop")->game_object();
  GameObject* game = router->transform()->Find("GameMain")->game_object();
  auto* view = game->transform()->Find("GameView")->GetComponent<game::GameView>();
  auto* fill = view->transform()->Find("Size/GameUI/UI/Canvas/Size/PlayerHP/Size/Bar/Fill")->GetComponent<Image>();
  auto toggle = [&] { router->SendMessage("ToggleDevTop"); };  // what the window's F1 sends

  toggle();  // during the boot: the boot keeps the screen
  EXPECT_FALSE(menu->active_self());
  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600)) << log().Dump();

  toggle();
  EXPECT_TRUE(menu->active_self());
  EXPECT_FALSE(game->active_self());
  toggle();
  EXPECT_TRUE(game->active_self());
  EXPECT_FALSE(menu->active_self());

  // Thirty seconds of play allow an interstitial; five hits fail the stage and empty the bar.
  Step(31 * 60);
  ASSERT_TRUE(view->IsInterstitialAllowed());
  for (int i = 0; i < 5; ++i) stage()->AddDamage();
  // The bar gets a second to run down before it is read.
  Step(60);
  EXPECT_LT(fill->fill_amount(), 0.05f);
  ASSERT_TRUE(StepUntil([&] { return net.full_screen_view().visible; }, 10 * 60)) << events().Dump();

  // F1 over the ad, then the ad is closed while the menu shows.
  toggle();
  ASSERT_TRUE(menu->active_self());
  // The wait is on real time, the clock the ad's earliest closing moment is given in, and not on a
  // count of frames.
  ASSERT_TRUE(StepUntil([&] { return engine().time().realtime >= net.full_screen_view().closable_at; }, 60 * 60));
  net.Press(sdk::max::FullScreenButton::Close);
  Step(120);
  EXPECT_FALSE(net.full_screen_view().visible);
  EXPECT_TRUE(menu->active_self()) << "the ad's result does not take the menu away";

  // F1 again: the game, whole, on the level the failure left stored.
  toggle();
  Step(60);
  EXPECT_TRUE(game->active_self());
  EXPECT_FALSE(menu->active_self());
  ASSERT_NE(stage()->GetActiveStage(), nullptr);
  EXPECT_TRUE(stage()->GetActiveStage()->game_object()->active_in_hierarchy());
  EXPECT_EQ(stage()->GetDamageCount(), 0);
  EXPECT_GT(fill->fill_amount(), 0.95f) << "the hit-point bar follows the new stage";
  EXPECT_EQ(Time::time_scale(), 1.0f);
  // A failure does not advance the level, so the stored value is still 0, which is also what an
  // absent key reads as.
  EXPECT_EQ(Prefs::GetInt("StageLevel", 0), 0);
  // Looked for by name ahead of the general count, so that a routine started on a hidden object
  // shows up as the cause.
  EXPECT_FALSE(log().Contains(LogLevel::Error, "Coroutine couldn't be started")) << log().Dump();
  EXPECT_EQ(log().Count(LogLevel::Error), 0) << log().Dump();
}

// The freeze sets the time scale to 0, and the routine that would restore it dies with the hidden
// session. Both the scale and the stage's own flag must therefore come back, and a second freeze
// must start as the first did.
TEST_F(DevToolsTest, AHitStopCutShortByTheMenuGivesTimeBack) {
  stage()->StartHitStop();
  ASSERT_EQ(Time::time_scale(), 0.0f);
  app()->ToggleDevTop();  // the session is hidden mid-freeze, which ends the hit stop's routine
  Step(30);
  EXPECT_EQ(Time::time_scale(), 1.0f);
  app()->ToggleDevTop();
  Step();
  EXPECT_FALSE(stage()->GetHitStop());
  stage()->StartHitStop();  // and the next one still works
  EXPECT_TRUE(stage()->GetHitStop());
  EXPECT_EQ(Time::time_scale(), 0.0f);
}

// The two buttons differ in reach: the plain clear removes the stage index and keeps the level,
// the full clear removes the level too. Only the presence of the keys counts here, not the values
// 5 and 3.
TEST_F(DevToolsTest, AllClearWipesTheStoredLevel) {
  Prefs::SetInt("StageLevel", 5);
  Prefs::SetInt("Stage_Index", 3);
  std::vector<std::pair<std::string, int>> sent;
  game::DevTop* dev = OpenDevTop(&sent);
  Press(dev, "PageChange1");
  Press(dev, "ClearButton");
  EXPECT_FALSE(Prefs::HasKey("Stage_Index"));
  EXPECT_TRUE(Prefs::HasKey("StageLevel"));
  Press(dev, "AllClearButton");
  EXPECT_FALSE(Prefs::HasKey("StageLevel"));
}

TEST_F(DevToolsTest, DevelopmentStageRestartsTheSameIndexAndAClearContinuesFromTheStoredLevel) {
  std::vector<std::pair<std::string, int>> results;
  game_main()->StartDevelopGame(7, [&](const std::string& c, int v) { results.emplace_back(c, v); });
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageB");  // 7 mod 3
  game_main()->Restart();
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageB");
  // Tagging every enemy dead is enough for the check to find the stage cleared, with no shot
  // fired.
  for (const auto& e : stage()->GetEnemies()) e->game_object()->set_tag("Dead");
  stage()->CheckClear();
  Step(95);
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 1);
  // Counting on from the development index would have given 8 mod 3 = 2, StageC.
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageB");  // normal level index 1
}

TEST_F(DevToolsTest, OverlayStaysHiddenUntilSwitchedOnAndDrivesTheModeMachine) {
  auto* overlay = GameObject::Find("DebugUI");
  ASSERT_NE(overlay, nullptr);
  Transform* canvas = overlay->transform()->Find("Canvas");
  EXPECT_FALSE(canvas->game_object()->active_self());
  game::DebugUI::display_ = true;
  // Writing the flag directly tells nobody; the overlay picks it up when it is enabled, so it is
  // turned off and on again.
  overlay->SetActive(false);
  overlay->SetActive(true);
  EXPECT_TRUE(canvas->game_object()->active_self());
  auto* debug = overlay->GetComponent<game::DebugUI>();
  debug->OnBackSuccess();
  EXPECT_TRUE(log().Contains(LogLevel::Info, "成功画面遷移ボタン処理"));
  auto* mode = GameObject::Find("Router/GameMain/GameMode")->GetComponent<game::GameMode>();
  EXPECT_EQ(mode->GetState(), game::GameMode::SUCCESS);
  debug->OnOpenPopup1();
  EXPECT_TRUE(debug->IsShowPopup());
  debug->ClosePopup();
  EXPECT_FALSE(debug->IsShowPopup());
  debug->OnStartDevTop();
  EXPECT_TRUE(GameObject::Find("Router/DevTop"));
}

TEST_F(DevToolsTest, SuccessScreenTapFadesAndRestartsOncePerTap) {
  auto* mode = GameObject::Find("Router/GameMain/GameMode")->GetComponent<game::GameMode>();
  std::vector<std::string> told;
  mode->callback = [&](const std::string& s) { told.push_back(s); };
  mode->ChangeGameMode("success");
  Step();
  // Counted after the success screen is up, so that only what the taps cause is added.
  int starts = events().Count("gameanalytics", "progression");
  engine::InputState& input = engine::InputState::Of(engine());
  for (int tap = 0; tap < 2; ++tap) {
    // Down and up are queued with a frame between them, so the game sees the press and the release
    // in separate frames. The second tap follows five frames after the first release.
    input.QueuePointerEvent(PointerEventKind::Down, {540, 960});
    Step();
    input.QueuePointerEvent(PointerEventKind::Up, {540, 960});
    Step(5);
  }
  // Leaves time for the fade to finish and the restart to be reported.
  Step(100);
  EXPECT_EQ(told, (std::vector<std::string>{"success", "success"}));
  EXPECT_EQ(events().Count("gameanalytics", "progression"), starts + 2);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "成功画面終了"));
  EXPECT_TRUE(log().Contains(LogLevel::Info, "Fade"));
}

}  // namespace
