// What teaches a new player on the headless game: the gesture guide of the first levels, the hint
// after a press too short to fire, and the "NEW!" card of a stage that introduces something.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/PlayerController.h"
#include "game/combat/RunSummary.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "game/stage/StageHints.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

using game::StageHints;

class StageHintsTest : public testing_support::GameFixture {
 protected:
  /// Writes the preferences a returning player would have, before the game starts.
  void Store(const std::string& entries) {
    std::ofstream(data_dir() / "prefs.json") << R"({"format": "tallorder-prefs", "entries": {)" << entries << "}}";
  }
  game::StageController* stage() {
    GameObject* view = GameObject::Find("GameView");
    return view ? view->transform()->Find("Size/StageController")->GetComponent<game::StageController>() : nullptr;
  }
  StageHints* hints() {
    GameObject* g = GameObject::Find("StageHints");
    return g ? g->GetComponent<StageHints>() : nullptr;
  }
  game::PlayerController* player() { return stage()->GetActivePlayer()->GetComponent<game::PlayerController>(); }
  std::string CardLine(const char* label) {
    Transform* t = hints()->transform()->Find(std::string("Canvas/Size/Card/") + label);
    return t ? t->GetComponent<Text>()->text() : "";
  }
  /// Boots (or restarts) and steps until the first stage is being played.
  void BootToStage(bool restart = false) {
    ASSERT_TRUE(restart ? Reboot() : Boot()) << log().Dump();
    ASSERT_TRUE(StepUntil(
        [&] {
          GameObject* s = GameObject::Find("Startup");
          return s && s->GetComponent<game::Startup>()->State() == game::Startup::READY && stage() &&
                 stage()->GetActiveStage();
        },
        900))
        << log().Dump();
    ASSERT_TRUE(hints());
    Step(2);
  }
  /// A press held for `frames` frames in the middle of the screen, then let go.
  void Press(int frames) {
    testing_support::PointerDriver finger(engine());
    finger.Down({540, 900});
    finger.Step(frames);
    finger.Up({540, 900});
  }
};

TEST_F(StageHintsTest, AShortPressShowsTheHoldHintAndAFiringPressDoesNot) {
  BootToStage();
  game::RunSummary& summary = game::RunSummary::Attach(engine());
  EXPECT_FALSE(hints()->HintShown());

  Press(4);  // the view needs about a quarter of a second to narrow enough to fire
  EXPECT_EQ(summary.shots(), 0);
  EXPECT_TRUE(hints()->HintShown());
  EXPECT_FALSE(hints()->GuideShown()) << "the hint says what went wrong; the guide waits";
  Step(static_cast<int>(StageHints::HINT_TIME * 60) + 2);
  EXPECT_FALSE(hints()->HintShown()) << "the hint goes by itself";

  ASSERT_TRUE(StepUntil([&] { return !player()->zoomed(); }, 120));
  Press(40);
  EXPECT_EQ(summary.shots(), 1);
  Step(2);
  EXPECT_FALSE(hints()->HintShown());

  // A quick press within a second of a shot keeps the zoom and fires: no hint either.
  Step(10);
  Press(2);
  EXPECT_EQ(summary.shots(), 2);
  EXPECT_FALSE(hints()->HintShown());
}

// A touch the platform cancels (the system took it for a gesture, the page hid) is no release.
TEST_F(StageHintsTest, ACancelledPressEndsTheZoomWithoutAShotOrAHint) {
  BootToStage();
  game::RunSummary& summary = game::RunSummary::Attach(engine());
  testing_support::PointerDriver finger(engine());
  finger.Down({540, 900});
  finger.Step(40);
  ASSERT_TRUE(player()->focused()) << "zoomed in far enough that a release would fire";
  finger.Queue(PointerEventKind::Cancel, {540, 900});
  finger.Step();
  EXPECT_EQ(summary.shots(), 0);
  EXPECT_FALSE(player()->zoomed());
  EXPECT_FALSE(player()->pressed());
  EXPECT_FALSE(hints()->HintShown());
  Press(40);
  EXPECT_EQ(summary.shots(), 1) << "the next whole press fires";
}

TEST_F(StageHintsTest, TheGestureGuideStopsAfterAFewHitsAndStaysOffAfterARestart) {
  BootToStage();
  EXPECT_TRUE(hints()->GuideShown()) << "level 1, nothing hit yet";
  EXPECT_EQ(hints()->guide_hits(), 0);

  // While the player aims, the guide steps aside.
  testing_support::PointerDriver finger(engine());
  finger.Down({540, 900});
  finger.Step(20);
  EXPECT_FALSE(hints()->GuideShown());
  finger.Up({540, 900});

  game::AutoPlayer bot(engine(), seed);
  ASSERT_TRUE(StepUntil(
      [&] {
        bot.BeforeFrame();
        return hints()->guide_hits() >= StageHints::GUIDE_HITS;
      },
      60 * 60))
      << "the bot hits enemies";
  Step(90);  // past the zoom-out of the last shot
  EXPECT_FALSE(hints()->GuideShown());
  EXPECT_EQ(engine().prefs().GetInt(StageHints::GUIDE_KEY), StageHints::GUIDE_HITS) << "kept at the cap";

  BootToStage(/*restart=*/true);
  EXPECT_EQ(hints()->guide_hits(), StageHints::GUIDE_HITS);
  Step(90);
  EXPECT_FALSE(hints()->GuideShown()) << "stored: the guide stays off after a restart";
}

TEST_F(StageHintsTest, TheGuideShowsOnTheFirstLevelsOnlyAndReadsItsCountWithCare) {
  struct Case {
    const char* entries;
    bool guide;
    const char* logged;  // part of an error the store's entry must give, or null
  };
  const Case cases[] = {
      {R"("StageLevel": {"int": 2})", true, nullptr},
      {R"("StageLevel": {"int": 3})", false, nullptr},
      {R"("GuideHits": {"int": 2})", true, nullptr},
      {R"("GuideHits": {"int": 7})", false, nullptr},
      {R"("GuideHits": {"int": -4})", true, nullptr},
      {R"("GuideHits": {"string": "many"})", true, "entry \"GuideHits\": expected an int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    Store(c.entries);
    BootToStage(/*restart=*/&c != &cases[0]);
    EXPECT_EQ(hints()->GuideShown(), c.guide);
    if (c.logged) {
      EXPECT_NE(log().Dump().find(c.logged), std::string::npos) << log().Dump();
    }
  }
}

TEST_F(StageHintsTest, TheNewCardShowsOnTheStageThatIntroducesAThingAndGoes) {
  Store(R"("StageLevel": {"int": 1})");  // level 2 introduces barrels
  BootToStage();
  EXPECT_TRUE(hints()->CardShown());
  EXPECT_EQ(CardLine("Thing"), "BARRELS");
  EXPECT_FALSE(CardLine("Text").empty());
  Step(static_cast<int>(StageHints::CARD_TIME * 60) + 2);
  EXPECT_FALSE(hints()->CardShown());

  // The stage again (the restart button): the card comes back, then the stage is left alone.
  stage()->GenerateStage(1);
  Step(2);
  EXPECT_TRUE(hints()->CardShown());

  // No card on a stage with nothing new, nor when a template comes back after the list.
  for (int level : {0, 31}) {  // level 32 is level 2's template come back
    SCOPED_TRACE(level);
    GameObject::Find("GameView")->GetComponent<game::GameView>()->current_stage_idx = level;
    stage()->GenerateStage(level);
    Step(2);
    EXPECT_FALSE(hints()->CardShown());
  }
}

}  // namespace
