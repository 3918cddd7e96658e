// The boot sequence, the router and the stage session on the headless game.
#include <algorithm>
#include <numeric>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <variant>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/platform/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManagerAccess.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/shell/App.h"
#include "game/shell/GameMain.h"
#include "game/shell/GameMode.h"
#include "game/shell/GlobalObject.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameFixture.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// A component whose construction fails as an exhausted memory would.
class ThrowingProbe : public Behaviour {
 public:
  // A plain std::runtime_error stands for a failure that is not a data error. The test that uses
  // it searches the log for this exact text, so the two must change together.
  ThrowingProbe() { throw std::runtime_error("no memory left"); }
};

class BootFlowTest : public testing_support::GameFixture {
 protected:
  game::Startup* startup() { return GameObject::Find("Startup")->GetComponent<game::Startup>(); }
  game::App* app() { return GameObject::Find("Router")->GetComponent<game::App>(); }
  game::GameMain* game_main() { return GameObject::Find("Router/GameMain")->GetComponent<game::GameMain>(); }
  game::GameView* view() { return GameObject::Find("GameView")->GetComponent<game::GameView>(); }
  game::StageController* stage() {
    return view()->transform()->Find("Size/StageController")->GetComponent<game::StageController>();
  }
  std::string LevelLabel() {
    Transform* t = view()->transform()->Find("Size/GameUI/UI/Canvas/Size/TxtLevel/Size/Text");
    return t ? t->GetComponent<Text>()->text() : "";
  }
  /// Boots with the three test stages and runs until the first stage is built.
  void BootToStage(int max_frames = 600) {
    ASSERT_TRUE(Boot()) << log().Dump();
    stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, max_frames)) << log().Dump();
  }
  void KillAll() {
    for (const auto& e : stage()->GetEnemies())
      if (e) e->game_object()->set_tag("Dead");
    stage()->CheckClear();
  }
};

TEST_F(BootFlowTest, BootStepsOnePerFrameThenStartsServicesInOrderAndTheFirstStage) {
  ASSERT_TRUE(Boot()) << log().Dump();
  EXPECT_EQ(startup()->State(), game::Startup::INIT);
  std::vector<game::Startup::STATE> seen;
  std::int64_t ready_frame = 0;
  // Objects made in each frame that waits for the ad network: the stages are checked there.
  std::vector<std::size_t> made_while_waiting;
  for (int i = 0; i < 600 && startup()->State() != game::Startup::READY; ++i) {
    const bool waiting = startup()->State() == game::Startup::START_SW_WAIT;
    const std::size_t made = engine().objects_created();
    Step();
    if (waiting && startup()->State() == game::Startup::START_SW_WAIT)
      made_while_waiting.push_back(engine().objects_created() - made);
    seen.push_back(startup()->State());
    if (startup()->State() == game::Startup::READY) ready_frame = Time::frame_count();
  }
  ASSERT_EQ(startup()->State(), game::Startup::READY) << log().Dump();
  // The stage check is spread over the wait, one stage a frame, instead of stalling one frame.
  const std::size_t stages = stage()->stage_adress_.size();
  ASSERT_GE(made_while_waiting.size(), stages) << "the ad network's start-up outlasts the stage check";
  for (std::size_t i = 0; i < stages; ++i) EXPECT_GT(made_while_waiting[i], 0u) << "wait frame " << i;
  const std::size_t most = *std::max_element(made_while_waiting.begin(), made_while_waiting.end());
  const std::size_t all = std::accumulate(made_while_waiting.begin(), made_while_waiting.end(), std::size_t{0});
  EXPECT_LT(most * 2, all) << "one wait frame built more than half of what the check builds";
  EXPECT_EQ(seen[0], game::Startup::LOAD_DATA);
  EXPECT_EQ(seen[1], game::Startup::START_SW);
  EXPECT_EQ(seen[2], game::Startup::START_SW_WAIT);
  EXPECT_EQ(seen[seen.size() - 2], game::Startup::START_GAME);
  // Orientation and frame rate are fixed at creation.
  EXPECT_EQ(engine().application().target_frame_rate, 60);
  EXPECT_EQ(engine().screen().orientation, ScreenOrientation::Portrait);

  // Tenjin, Firebase, GameAnalytics in the frame before the router starts the stage.
  auto first = [&](const std::string& src, const std::string& name) -> std::int64_t {
    auto v = events().Of(src, name);
    return v.empty() ? -1 : v.front().frame;
  };
  std::int64_t tenjin = first("tenjin", "connect"), ga = first("gameanalytics", "initialize");
  std::int64_t level_start = first("gameanalytics", "progression");
  EXPECT_GT(tenjin, 0);
  EXPECT_EQ(tenjin, ga);
  EXPECT_EQ(level_start, ready_frame);
  EXPECT_EQ(level_start, ga + 1);
  Step();
  EXPECT_EQ(events().Of("firebase", "level_start").size(), 1u) << events().Dump();
  EXPECT_EQ(events().Of("firebase", "level_start")[0].params["level"], "1");
  EXPECT_EQ(events().Of("gameanalytics", "progression")[0].params["progression01"], "Level001");
  EXPECT_EQ(LevelLabel(), "Level 1");
  // The router shows only the game; the black cover is gone.
  EXPECT_TRUE(GameObject::Find("Router/GameMain"));
  EXPECT_FALSE(GameObject::Find("Router/Canvas"));
  EXPECT_FALSE(GameObject::Find("Router/DevTop"));
}

TEST_F(BootFlowTest, APressAnywhereOnTheScreenReachesTheInputSurfaceFirst) {
  BootToStage();
  Step();
  auto& ui = engine().GetOrAddModule<EventSystem>();
  for (Vector2 p : {Vector2{540, 960}, Vector2{100, 1500}, Vector2{980, 400}}) {
    auto hits = ui.RaycastAll(p);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().game_object->name(), "ButtonInput") << p.x << "," << p.y;
  }
}

TEST_F(BootFlowTest, TheBootVolumeCarriesTheZoomVignetteAndAVolumeWithoutOneIsReported) {
  BootToStage();
  EXPECT_FALSE(log().Contains(LogLevel::Warning, "has no vignette")) << log().Dump();
  EXPECT_FLOAT_EQ(view()->VignetteIntensity(), 0.0f);
  for (int i = 0; i < 30; ++i) view()->ControlVignette(0.45f);
  EXPECT_NEAR(view()->VignetteIntensity(), 0.45f, 0.01f);

  ASSERT_TRUE(Reboot()) << log().Dump();
  GameObject::Find("PostProcess")->GetComponent<PostProcessVolume>()->profile().vignette.reset();
  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600)) << log().Dump();
  EXPECT_TRUE(
      log().Contains(LogLevel::Warning, "GameView: the post-processing volume \"PostProcess\" has no vignette"));
}

// Works on a temporary copy of the asset tree so that the shared test assets stay untouched when
// the AdSettings folder is removed.
TEST_F(BootFlowTest, MissingAdSettingsQuitWithCodeOne) {
  testing_support::TempDir assets;
  std::filesystem::copy(TALLORDER_TEST_ASSET_DIR, assets.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(assets.path() / "AdSettings");
  // Set before Boot so that the boot loads from the reduced copy.
  asset_root = assets.path();
  ASSERT_TRUE(Boot()) << log().Dump();
  // Boot itself still succeeds without the settings; the failure comes up in a later frame as a
  // quit request, which is why the test steps until it sees one.
  ASSERT_TRUE(StepUntil([&] { return engine().application().quit_requested(); }, 600)) << log().Dump();
  EXPECT_EQ(engine().application().exit_code(), 1);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Failed to setting AdManager")) << log().Dump();
  EXPECT_NE(startup()->State(), game::Startup::READY);
}

// GetInstance looks instances up by object name. A second object with a name already taken must
// not replace the first entry, and a name nobody registered gives null.
TEST_F(BootFlowTest, SecondSystemCoreDestroysItself) {
  ASSERT_TRUE(Boot());
  game::GlobalObject* first = game::GlobalObject::GetInstance("SystemCore");
  ASSERT_NE(first, nullptr);
  GameObject* dup = engine().CreateGameObject("SystemCore");
  dup->AddComponent<game::GlobalObject>();
  // Gives the duplicate a frame to run before the registry is read again.
  Step();
  EXPECT_EQ(game::GlobalObject::GetInstance("SystemCore"), first);
  EXPECT_EQ(game::GlobalObject::GetInstance("Nope"), nullptr);
  EXPECT_EQ(engine().FindGameObjectsWithTag("Untagged").size() > 0, true);
}

TEST_F(BootFlowTest, RouterCommands) {
  BootToStage();
  int starts = events().Count("gameanalytics", "progression");
  for (const char* cmd : {"title", "anything"}) app()->CallbackGame(cmd, 0);
  app()->CallbackDevTop("title", 0);
  app()->CallbackDevTop("map_capture", 1);
  EXPECT_EQ(events().Count("gameanalytics", "progression"), starts);
  EXPECT_TRUE(GameObject::Find("Router/GameMain"));
  for (const char* cmd : {"clear", "gameover", "restart"}) {
    app()->CallbackGame(cmd, 0);
    EXPECT_EQ(events().Count("gameanalytics", "progression"), ++starts) << cmd;
  }
  app()->CallbackGame("devtop", 0);
  EXPECT_TRUE(GameObject::Find("Router/DevTop"));
  EXPECT_FALSE(GameObject::Find("Router/GameMain"));
  app()->CallbackDevTop("stage_dev", 2);
  EXPECT_TRUE(GameObject::Find("Router/GameMain"));
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageC");
  EXPECT_EQ(events().Count("gameanalytics", "progression"), starts);  // development starts send nothing
}

TEST_F(BootFlowTest, ClearOfLevelNineStoresNineReachesStageTenAndShowsLevelTen) {
  ASSERT_TRUE(Boot());
  Prefs::SetInt("StageLevel", 8);
  stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600));
  Step();
  EXPECT_EQ(LevelLabel(), "Level 9");
  KillAll();
  EXPECT_TRUE(stage()->GetClear());
  Step(95);  // 1.5 s of game time, no interstitial yet (under 30 s of play)
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 9);
  EXPECT_EQ(LevelLabel(), "Level 10");
  auto design = events().Of("gameanalytics", "design");
  ASSERT_EQ(design.size(), 1u) << events().Dump();
  EXPECT_EQ(design[0].params["eventId"], "ReachStage:10");
  auto prog = events().Of("gameanalytics", "progression");
  EXPECT_EQ(prog[prog.size() - 2].params["status"], "Complete");
  EXPECT_EQ(prog[prog.size() - 2].params["progression01"], "Level009");
  EXPECT_EQ(prog.back().params["progression01"], "Level010");
  // Stage position 9 mod 3 = 0: the first template again, now with 6 to 9 random enemies.
  int active = static_cast<int>(stage()->GetEnemies().size());
  EXPECT_GE(active, 6);
  EXPECT_LE(active, 9);
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageA");
}

// Level index 11 is shown as "Level 12". A failure must bring the same number back after the wait,
// with the damage count at zero again.
TEST_F(BootFlowTest, FiveHitsFailAndReplayTheSameLevel) {
  ASSERT_TRUE(Boot());
  Prefs::SetInt("StageLevel", 11);
  stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600));
  // Starts with the value before any hit, so six values are compared: 1.0, 0.8, 0.6, 0.4, 0.2 and
  // 0.0. The fifth hit uses up the last fifth and fails the stage.
  std::vector<float> hp{stage()->GetRemainHP()};
  for (int i = 0; i < 5; ++i) {
    stage()->AddDamage();
    hp.push_back(stage()->GetRemainHP());
  }
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(hp[static_cast<std::size_t>(i)], 1.0f - 0.2f * static_cast<float>(i), 1e-6f);
  EXPECT_TRUE(stage()->GetFailed());
  stage()->AddDamage();  // hits after the end are counted but change nothing else
  KillAll();
  // The first outcome stands: with the stage already failed, killing every enemy does not turn it
  // into a clear.
  EXPECT_FALSE(stage()->GetClear());
  Step(95);
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 11);
  EXPECT_EQ(LevelLabel(), "Level 12");
  auto prog = events().Of("gameanalytics", "progression");
  EXPECT_EQ(prog[prog.size() - 2].params["status"], "Fail");
  EXPECT_EQ(prog.back().params["progression01"], "Level012");
  EXPECT_EQ(prog.back().params["status"], "Start");
  EXPECT_EQ(stage()->GetDamageCount(), 0);
}

// The reverse of the case above: the clear comes first, and then six hits, one more than a failure
// takes. All six are counted, yet the outcome stays a clear.
TEST_F(BootFlowTest, HitAfterClearDoesNotFailTheStage) {
  BootToStage();
  KillAll();
  stage()->AddDamage();
  for (int i = 0; i < 5; ++i) stage()->AddDamage();
  EXPECT_TRUE(stage()->GetClear());
  EXPECT_FALSE(stage()->GetFailed());
  EXPECT_EQ(stage()->GetDamageCount(), 6);
}

TEST_F(BootFlowTest, HitStopDoesNotStack) {
  BootToStage();
  stage()->StartHitStop();
  Step(3);
  stage()->StartHitStop();  // ignored: one freeze of 0.1 s of real time
  EXPECT_EQ(Time::time_scale(), 0.0f);
  Step(3);  // 6 frames = 0.1 s of real time since the first request
  EXPECT_EQ(Time::time_scale(), 1.0f);
  EXPECT_FALSE(stage()->GetHitStop());
}

TEST_F(BootFlowTest, RestartButtonReplaysWithoutResultAnalytics) {
  BootToStage();
  Step();
  // Drops the events of the boot and the first stage, so that the single progression event
  // expected below can come from the button alone.
  events().Clear();
  Transform* b = view()->transform()->Find("Size/GameUI/UI/Canvas/Size/ButtonUndo/Size/Button");
  ASSERT_NE(b, nullptr);
  b->GetComponent<Button>()->Press();
  // No frame is stepped after the press: the restart and its Start event happen within the
  // button's own call. Only the Start is sent, with no Complete or Fail before it.
  auto prog = events().Of("gameanalytics", "progression");
  ASSERT_EQ(prog.size(), 1u) << events().Dump();
  EXPECT_EQ(prog[0].params["status"], "Start");
  EXPECT_EQ(events().Count("gameanalytics", "design"), 0);
  EXPECT_EQ(Prefs::GetInt("StageLevel", 0), 0);
}

TEST_F(BootFlowTest, InterstitialPacingFollowsThirtySecondsOfPlay) {
  BootToStage();
  // Ten seconds of play at 60 frames a second, short of the limit. The 21 seconds that follow
  // bring the total to 31, just over it.
  Step(10 * 60);
  EXPECT_FALSE(view()->IsInterstitialAllowed());
  Step(21 * 60);
  EXPECT_TRUE(view()->IsInterstitialAllowed());
}

TEST_F(BootFlowTest, ModeMachineMirrorsIntoGameModeData) {
  BootToStage();
  game::GameMode* mode = GameObject::Find("Router/GameMain/GameMode")->GetComponent<game::GameMode>();
  ASSERT_NE(mode, nullptr);
  Transform* core = game::GlobalObject::GetInstance("SystemCore")->transform();
  auto* data = core->Find("GameModeData")->GetComponent<game::GameModeData>();
  Transform* canvas = mode->transform()->Find("Canvas");
  bool canvas_active = canvas->game_object()->active_self();
  struct Case {
    const char* cmd;
    const char* screen;
    const char* panel;
    int state;
  } cases[] = {{"idle", "GameModeIdle", "Idle", 2},
               {"success", "GameModeSuccess", "Success", 5},
               {"fail", "GameModeFail", "Fail", 4},
               {"home", "GameModeHome", "Home", 1},
               {"play", "GameModePlay", "Play", 3}};
  Transform* panels = view()->transform()->Find("Size/ModeUI/UI/Canvas/Size");
  for (const auto& c : cases) {
    mode->ChangeGameMode(c.cmd);
    EXPECT_EQ(data->GetState(), c.state) << c.cmd;
    for (Transform* t : mode->transform()->children()) {
      if (t->game_object()->name() != "Canvas") {
        EXPECT_EQ(t->game_object()->active_self(), t->game_object()->name() == c.screen) << c.cmd;
      }
    }
    for (Transform* t : panels->children())
      EXPECT_EQ(t->game_object()->active_self(), t->game_object()->name() == c.panel) << c.cmd;
    EXPECT_EQ(canvas->game_object()->active_self(), canvas_active);
  }
  mode->ChangeGameMode("nonsense");
  EXPECT_EQ(data->GetState(), 3);
}

// Every stage of the list is built once at the boot; one that cannot be played ends the run with
// exit code 1, naming the file, the object and the field, before any stage starts.
TEST_F(BootFlowTest, AStageThatCannotBePlayedEndsTheBootNamingFileObjectAndField) {
  struct Case {
    const char* stage;
    std::vector<std::string> named;
  } cases[] = {
      {"Test/Broken/Eight", {"Stage/Test/Broken/Eight.json", "object \"Eight/Enemies\"", "8 enemies", "at least nine"}},
      {"Test/Broken/NoEnemies", {"Stage/Test/Broken/NoEnemies.json", "object \"NoEnemies/Enemies\"", "0 enemies"}},
      {"Test/Broken/AllAsleep",
       {"Stage/Test/Broken/AllAsleep.json", "object \"AllAsleep/Enemies\"", "no enemy is active"}},
      {"Test/Broken/NoPlayer", {"Stage/Test/Broken/NoPlayer.json", "object \"NoPlayer/Player\"", "missing"}},
      {"Test/Broken/Far",
       {"Stage/Test/Broken/Far.json", "Far/Enemies/Enemy0", "field \"position\"", "not a finite number"}},
      // An enemy far out of sight would take hours to arrive and the stage never end.
      {"Test/Broken/OutOfSight",
       {"Stage/Test/Broken/OutOfSight.json", "object \"OutOfSight/Enemies/Enemy4\"", "100000 m from the player",
        "beyond the camera's sight (400 m)"}},
      {"Test/Nowhere", {"resource \"Stage/Test/Nowhere\"", "not found"}},
      // Nested templates that would build ten million objects stop at the build's limit.
      {"Test/Broken/Amplified",
       {"Stage/Test/Broken/Amplified.json", "more than 50000 objects",
        "Stage/Test/Broken/Amplified.json -> Test/Amplify/A1.json -> Test/Amplify/A2.json"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Reboot()) << log().Dump();
    stage()->stage_adress_ = {"Test/StageA", c.stage};
    StepUntil([&] { return engine().application().quit_requested(); }, 10);
    EXPECT_TRUE(engine().application().quit_requested()) << c.stage << "\n" << log().Dump();
    EXPECT_EQ(engine().application().exit_code(), 1) << c.stage;
    EXPECT_NE(startup()->State(), game::Startup::READY) << c.stage;
    EXPECT_FALSE(stage()->GetActiveStage()) << c.stage << ": no stage is started";
    for (const std::string& fragment : c.named)
      EXPECT_TRUE(log().Contains(LogLevel::Error, fragment)) << c.stage << " must name " << fragment << "\n"
                                                             << log().Dump();
  }
}

// A list checked before the run (the page's build checks the package it ships) is not built again
// at the boot, but for the stage the player starts on; any other list, or one that differs from
// it in a single name or its order, is built whole.
TEST_F(BootFlowTest, AStageListCheckedBeforeTheRunIsNotBuiltAgainAndAnyOtherIs) {
  const std::vector<std::string> list = {"Test/StageA", "Test/Broken/Eight"};
  const std::vector<std::string> broken_first = {"Test/Broken/Eight", "Test/StageA"};
  struct Case {
    std::vector<std::string> played, trusted;
    bool trusts, fails;
  } cases[] = {
      {list, list, true, false},
      {list, {"Test/StageA"}, false, true},
      {list, broken_first, false, true},
      {list, {}, false, true},
      // The stage the stored level starts on is checked at the boot all the same.
      {broken_first, broken_first, true, true},
  };
  for (const Case& c : cases) {
    const std::string name = c.played.front() + " / " + std::to_string(c.trusted.size());
    ASSERT_TRUE(Reboot()) << log().Dump();
    stage()->stage_adress_ = c.played;
    startup()->TrustStageCheck(c.trusted);
    StepUntil([&] { return startup()->State() == game::Startup::READY || engine().application().quit_requested(); },
              600);
    EXPECT_EQ(startup()->stage_check_trusted(), c.trusts) << name;
    EXPECT_EQ(engine().application().quit_requested(), c.fails) << name << log().Dump();
    EXPECT_EQ(log().Contains(LogLevel::Error, "8 enemies"), c.fails) << name;
    if (!c.fails) {
      EXPECT_TRUE(stage()->GetActiveStage()) << name;
    }
  }
}

// A boot step that fails with something other than bad data ends the run once, with the reason,
// rather than running again (and failing again) every frame.
TEST_F(BootFlowTest, ABootStepThatThrowsEndsTheRunInsteadOfRepeatingEveryFrame) {
  testing_support::TempDir assets;
  std::filesystem::copy(TALLORDER_TEST_ASSET_DIR, assets.path(), std::filesystem::copy_options::recursive);
  // The stream is a temporary that closes at the end of the statement, so the file is fully
  // written before Boot.
  std::ofstream(assets.path() / "Stage/Test/Throws.json")
      << R"({"name": "Throws", "children": [{"name": "X", "components": [{"type": "ThrowingProbe"}]}]})";
  asset_root = assets.path();
  ASSERT_TRUE(Boot()) << log().Dump();
  // The type registry belongs to the engine, so the probe is registered after Boot, yet before the
  // stage check meets its type name in the JSON.
  engine().types().Register<ThrowingProbe>("ThrowingProbe");
  stage()->stage_adress_ = {"Test/StageA", "Test/Throws"};
  ASSERT_TRUE(StepUntil([&] { return engine().application().quit_requested(); }, 10)) << log().Dump();
  // Thirty more frames give a step that repeats the chance to fail and log again, which the count
  // of one below would catch.
  Step(30);
  EXPECT_EQ(engine().application().exit_code(), 1);
  EXPECT_EQ(startup()->State(), game::Startup::ERROR_QUIT_WAIT);
  int reported = 0;
  // The comparison adds 1 for each log entry holding the probe's message and 0 for the others.
  for (const auto& e : log().entries()) reported += e.text.find("no memory left") != std::string::npos;
  EXPECT_EQ(reported, 1) << log().Dump();
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "Startup: the boot step")) << log().Dump();
}

// A stage that still cannot be built in play is reported and the next one of the list is played
// in its place; with none left the run ends, never as an empty stage.
TEST_F(BootFlowTest, AStageThatFailsInPlayIsSkippedAndWithNoneLeftTheRunEnds) {
  BootToStage();
  stage()->stage_adress_ = {"Test/StageA", "Test/Broken/NoEnemies", "Test/StageC"};
  stage()->GenerateStage(1);
  ASSERT_TRUE(stage()->GetActiveStage()) << log().Dump();
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageC");
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Stage/Test/Broken/NoEnemies cannot be played and is skipped"))
      << log().Dump();
  EXPECT_GT(stage()->GetTotalEnemyAmount(), 0);
  EXPECT_FALSE(engine().application().quit_requested());
  // In the replay phase a template with fewer than nine enemies is skipped the same way.
  stage()->stage_adress_ = {"Test/Broken/Eight", "Test/StageB"};
  stage()->GenerateStage(4);
  ASSERT_TRUE(stage()->GetActiveStage()) << log().Dump();
  EXPECT_EQ(stage()->GetActiveStage()->game_object()->name(), "StageB");

  stage()->stage_adress_ = {"Test/Broken/Eight", "Test/Broken/NoEnemies"};
  stage()->GenerateStage(5);
  Step();
  EXPECT_FALSE(stage()->GetActiveStage());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "no stage of the list can be built")) << log().Dump();
  EXPECT_TRUE(engine().application().quit_requested());
  EXPECT_EQ(engine().application().exit_code(), 1);
}

// The stored level is played only within range, and only as an integer.
TEST_F(BootFlowTest, AStoredLevelOutOfRangeOrOfTheWrongTypeIsReportedAndKeptInRange) {
  const int kMax = game::GameView::MAX_STAGE_LEVEL;
  struct Case {
    PrefsStore::Value stored;
    std::string label;
    LogLevel level;
    std::string named;
  } cases[] = {
      {2147483647, "Level " + std::to_string(kMax + 1), LogLevel::Warning,
       "entry \"StageLevel\": 2147483647 is out of range"},
      {-4, "Level 1", LogLevel::Warning, "entry \"StageLevel\": -4 is out of range"},
      {std::string("7"), "Level 1", LogLevel::Error, "entry \"StageLevel\": expected an int, found a string"},
      {5.0f, "Level 1", LogLevel::Error, "entry \"StageLevel\": expected an int, found a float"},
      {kMax, "Level " + std::to_string(kMax + 1), LogLevel::Info, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Reboot());
    if (const int* i = std::get_if<int>(&c.stored))
      Prefs::SetInt("StageLevel", *i);
    else if (const float* f = std::get_if<float>(&c.stored))
      Prefs::SetFloat("StageLevel", *f);
    else
      Prefs::SetString("StageLevel", std::get<std::string>(c.stored));
    stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600));
    Step();
    EXPECT_EQ(LevelLabel(), c.label) << c.label;
    if (!c.named.empty()) {
      EXPECT_TRUE(log().Contains(c.level, c.named)) << log().Dump();
    }
    // A clear at the top stays at the top: the level reported after it does not overflow.
    KillAll();
    Step(95);
    EXPECT_LE(Prefs::GetInt("StageLevel"), kMax);
    EXPECT_GE(Prefs::GetInt("StageLevel"), 1);
    auto prog = events().Of("gameanalytics", "progression");
    ASSERT_FALSE(prog.empty());
    const std::string reported = prog.back().params["progression01"].get<std::string>();
    EXPECT_EQ(reported.find('-'), std::string::npos) << reported;
  }
}

// The clear is stored on disk in the frame it happens, not when the next stage starts 1.5 s
// later: a run that ends during the "complete" banner keeps it.
TEST_F(BootFlowTest, AClearIsStoredOnDiskBeforeTheCompleteBannerEnds) {
  ASSERT_TRUE(Boot());
  Prefs::SetInt("StageLevel", 3);
  stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
  ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600));
  Step();
  KillAll();
  // A single frame, far short of the wait before the next stage, so the file read below shows what
  // the clear alone has stored.
  Step();
  // Reads the file itself rather than asking Prefs, since the test is about what has reached the
  // disk.
  std::ifstream in(data_dir() / "prefs.json", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto stored = PrefsStore::Parse(text, "prefs.json");
  // The clear raised the stored level from 3 to 4 while the label still shows the stage just
  // played. A missing key makes at() throw, which also fails the test.
  EXPECT_EQ(std::get<int>(stored.at("StageLevel")), 4);
  EXPECT_EQ(LevelLabel(), "Level 4") << "the next stage has not started yet";
  Step(95);
  // Starting the next stage must not count the clear a second time: the stored level stays 4 and
  // just the label moves on.
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 4);
  EXPECT_EQ(LevelLabel(), "Level 5");
}

}  // namespace

// Stage positions 0 to 7 colour the sky and fog and later ones keep what they find, so the boot
// scene starts with the same pair: a fresh start at any level shows the one sky.
TEST_F(BootFlowTest, EveryStartLevelShowsTheSkyAndFogOfTheFirstEightPositions) {
  const Color fog(134.0f / 255.0f, 236.0f / 255.0f, 1.0f, 1.0f), sky(177.0f / 255.0f, 248.0f / 255.0f, 1.0f, 1.0f);
  bool first = true;
  for (int level : {0, 7, 8, 9, 18, 19}) {
    SCOPED_TRACE("StageLevel " + std::to_string(level));
    ASSERT_TRUE(first ? Boot() : Reboot()) << log().Dump();
    first = false;
    Prefs::SetInt("StageLevel", level);
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY; }, 600)) << log().Dump();
    Step();
    const Color f = RenderSettings::fog_color(), b = Camera::main()->background_color();
    EXPECT_NEAR(f.r, fog.r, 1e-3f);
    EXPECT_NEAR(f.g, fog.g, 1e-3f);
    EXPECT_NEAR(f.b, fog.b, 1e-3f);
    EXPECT_NEAR(b.r, sky.r, 1e-3f);
    EXPECT_NEAR(b.g, sky.g, 1e-3f);
    EXPECT_NEAR(b.b, sky.b, 1e-3f);
  }
}
