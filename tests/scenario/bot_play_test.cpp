// What the bots do on small stages made to show it: the person bot sets off a barrel that has
// enemies beside it (never a lone one) and shoots the legs of a giant whose head it cannot see;
// the novice lets the view zoom out between shots and shoots more slowly than the person; a
// human bot's aim error is an angle, so a target first seen far away is aimed at as well as any
// once it has come near.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector3.h"
#include "engine/render/Camera.h"
#include "game/combat/AutoPlayer.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/PlayerController.h"
#include "game/combat/RunSummary.h"
#include "game/shell/Startup.h"
#include "game/stage/StageController.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

using game::AutoPlayer;

class BotPlayTest : public testing_support::GameFixture {
 protected:
  game::StageController* stage() {
    GameObject* view = GameObject::Find("GameView");
    return view ? view->transform()->Find("Size/StageController")->GetComponent<game::StageController>() : nullptr;
  }
  /// Boots with `seed` and, once the first stage is up, replaces it with the test stage `name`.
  void BootTo(const std::string& name, std::uint64_t run_seed) {
    seed = run_seed;
    ASSERT_TRUE(Boot()) << log().Dump();
    ASSERT_TRUE(StepUntil(
        [&] {
          GameObject* s = GameObject::Find("Startup");
          return s && s->GetComponent<game::Startup>()->State() == game::Startup::READY && stage() &&
                 stage()->GetActiveStage();
        },
        900))
        << log().Dump();
    if (name.empty()) return;
    stage()->stage_adress_ = {name};
    stage()->GenerateStage(0);
    ASSERT_TRUE(stage()->GetActiveStage()) << log().Dump();
  }
  game::BarrelAction* Barrel(const char* name) {
    Transform* t = stage()->GetActiveStage()->Find(std::string("Props/") + name);
    return t ? t->GetComponent<game::BarrelAction>() : nullptr;
  }
  /// Plays with `bot` until the stage ends or `frames` pass.
  void Play(AutoPlayer& bot, int frames) {
    for (int i = 0; i < frames && !stage()->GetClear() && !stage()->GetFailed(); ++i) {
      bot.BeforeFrame();
      Step();
    }
  }
};

TEST_F(BotPlayTest, ThePersonSetsOffABarrelBesideEnemiesSometimesAndALoneOneNever) {
  int set_off = 0;
  const int runs = 6;
  for (int s = 1; s <= runs; ++s) {
    SCOPED_TRACE(s);
    BootTo("Test/BotBarrel", static_cast<std::uint64_t>(s));
    game::RunSummary& summary = game::RunSummary::Attach(engine());
    AutoPlayer bot(engine(), seed, AutoPlayer::Profile::Person);
    Play(bot, 60 * 8);
    ASSERT_TRUE(Barrel("Beside") && Barrel("Alone"));
    EXPECT_FALSE(Barrel("Alone")->exploded()) << "no enemy is beside it";
    if (Barrel("Beside")->exploded()) {
      ++set_off;
      EXPECT_GE(summary.barrel_explosions(), 1);
    }
  }
  // Weighed once per barrel and taken about three times in five: neither never nor always.
  EXPECT_GE(set_off, 1);
  EXPECT_LT(set_off, runs);
}

TEST_F(BotPlayTest, ThePersonCutsTheLegsOfAGiantWhoseHeadIsBehindCover) {
  BootTo("Test/BotLimb", 3);
  game::RunSummary& summary = game::RunSummary::Attach(engine());
  AutoPlayer bot(engine(), seed, AutoPlayer::Profile::Person);
  Play(bot, 60 * 12);
  EXPECT_GE(summary.limb_cuts(), 1) << "the legs are in view";
  EXPECT_GE(summary.hits().count("UnderBody"), 1u);
  // Once felled by its legs its head comes into view: the person then takes it.
  EXPECT_TRUE(stage()->GetClear());
}

TEST_F(BotPlayTest, TheNoviceWaitsForTheZoomOutAndShootsMoreSlowlyThanThePerson) {
  struct Case {
    AutoPlayer::Profile profile;
    bool presses_while_zoomed;  // uses the zoom kept for a second after a shot
    double min_gap, max_gap;    // mean seconds between shots, the waits for the next enemy in view included
  };
  const Case cases[] = {
      {AutoPlayer::Profile::Person, true, 0.5, 2.2},
      {AutoPlayer::Profile::Novice, false, 2.2, 3.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.profile));
    BootTo("", 5);  // Level 1 as a new player meets it
    game::RunSummary& summary = game::RunSummary::Attach(engine());
    AutoPlayer bot(engine(), seed, c.profile);
    bool was_down = false, zoomed_press = false;
    std::vector<std::int64_t> shot_frames;
    std::int64_t shots = summary.shots();
    for (int i = 0; i < 60 * 30 && !stage()->GetClear() && !stage()->GetFailed(); ++i) {
      auto* pc = stage()->GetActivePlayer()->GetComponent<game::PlayerController>();
      const bool zoomed_before = pc->zoomed();
      bot.BeforeFrame();
      Step();
      if (bot.finger_down() && !was_down && zoomed_before && !shot_frames.empty()) zoomed_press = true;
      was_down = bot.finger_down();
      if (summary.shots() > shots) shot_frames.push_back(i), shots = summary.shots();
    }
    ASSERT_GE(shot_frames.size(), 3u);
    EXPECT_EQ(zoomed_press, c.presses_while_zoomed);
    const double gap = static_cast<double>(shot_frames.back() - shot_frames.front()) / 60.0 /
                       static_cast<double>(shot_frames.size() - 1);
    EXPECT_GE(gap, c.min_gap);
    EXPECT_LE(gap, c.max_gap);
  }
}

TEST_F(BotPlayTest, AnEnemyFirstSeenFarIsAimedAtWithTheAngleErrorOfANearOneOnceNear) {
  // The walker is picked at 150 m, then stands 26 m out: the shots at it are off by a finger's
  // angle (the novice's is about a degree), not by the metres its error had at 150 m (some 6 degrees).
  double off_sum = 0;
  int shots_near = 0;
  for (std::uint64_t s = 1; s <= 4; ++s) {
    SCOPED_TRACE(s);
    BootTo("Test/BotNear", s);
    game::RunSummary& summary = game::RunSummary::Attach(engine());
    AutoPlayer bot(engine(), seed, AutoPlayer::Profile::Novice);
    Transform* walker = stage()->GetActiveStage()->Find("Enemies/Walker0");
    ASSERT_NE(walker, nullptr);
    for (int i = 0; i < 60 * 5 && !bot.finger_down(); ++i) {
      bot.BeforeFrame();
      Step();
    }
    ASSERT_TRUE(bot.finger_down()) << "the bot took aim at the far walker";
    walker->set_position(Vector3(0.0f, 0.0f, 26.0f));
    std::int64_t shots = summary.shots();
    for (int i = 0; i < 60 * 20 && !stage()->GetClear() && !stage()->GetFailed(); ++i) {
      bot.BeforeFrame();
      Step();
      if (summary.shots() == shots) continue;
      shots = summary.shots();
      const Transform* cam = Camera::main()->transform();
      const Vector3 to = walker->Find("Body")->position() - cam->position();
      off_sum += Vector3::Angle(cam->forward(), to.normalized());
      ++shots_near;
    }
  }
  ASSERT_GE(shots_near, 4);
  EXPECT_LT(off_sum / shots_near, 2.5);
}

}  // namespace
