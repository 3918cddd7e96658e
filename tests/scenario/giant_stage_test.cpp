// Giants wired into a real stage of the headless game, as the stage controller wires them.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PartsController.h"
#include "game/combat/RockController.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

// Puts giants into a running test stage and checks what they cost the player and how they die.
// Each test boots to an active stage, adds a giant whose callbacks lead back to the stage
// controller, then steps frames and reads the controller's damage count, failure and hit stop. The
// stage must be active first, because the giant is created as its child.
class GiantStageTest : public testing_support::GameFixture {
 protected:
  game::Startup* startup() { return GameObject::Find("Startup")->GetComponent<game::Startup>(); }
  game::StageController* stage() {
    return GameObject::Find("GameView")
        ->transform()
        ->Find("Size/StageController")
        ->GetComponent<game::StageController>();
  }

  void BootToStage() {
    ASSERT_TRUE(Boot()) << log().Dump();
    stage()->stage_adress_ = {"Test/StageA", "Test/StageB", "Test/StageC"};
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY && stage()->GetActiveStage(); }, 900))
        << log().Dump();
  }

  /// A giant put into the current stage and wired through the stage controller's own operations.
  game::EnemyController* AddGiant(const std::string& kind, Vector3 pos, bool thrower, Transform* rock_area) {
    // The editor flag set the way a stage's override sets it.
    const std::string text = R"({"template": "Prefabs/Enemies/)" + kind +
                             R"(", "overrides": {"": {"components": {"EnemyController": {"throw_": )" +
                             (thrower ? "true" : "false") + "}}}}}";
    auto tmpl = Template::FromText(text, "giant.json");
    game::StageController* sc = stage();
    Ref<GameObject> g = Instantiate(*tmpl, pos, Quaternion::Euler(0, 180, 0), sc->GetActiveStage());
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded here and null returned for the caller to assert on.
    EXPECT_TRUE(g) << log().Dump();
    if (!g) return nullptr;
    auto* e = g->GetComponent<game::EnemyController>();
    e->SetStageController(sc);
    e->SetPlayer(sc->GetActivePlayer());
    e->SetRockArea(rock_area);
    e->AddDamage = [sc] { sc->AddDamage(); };
    e->CheckClear = [sc] { sc->CheckClear(); };
    e->Failed = [sc] { sc->Failed(); };
    e->StartHitStop = [sc] { sc->StartHitStop(); };
    e->TriggerOnHeadShot = [sc] { sc->TriggerOnHeadShot(); };
    // Comes last, when the player, the rock area and all the callbacks are in place.
    e->Init();
    return e;
  }
};

TEST_F(GiantStageTest, AnUnshotRockCostsTheStageExactlyOneHit) {
  BootToStage();
  Transform* area = engine().CreateGameObject("RockArea", stage()->GetActiveStage())->transform();
  area->set_position({0, 0, 55});
  game::EnemyController* e = AddGiant("TallGiant", {0, 0, 60}, true, area);
  ASSERT_NE(e, nullptr);
  const int before = stage()->GetDamageCount();
  ASSERT_TRUE(StepUntil([&] { return e->rock() != nullptr; }, 60 * 8)) << log().Dump();
  // Kept apart from the giant's own pointer, so the wait below follows this one rock even if the
  // giant lets go of it.
  Transform* rock = e->rock();
  ASSERT_TRUE(StepUntil([&] { return !rock->game_object()->active_self(); }, 60 * 8));
  EXPECT_EQ(stage()->GetDamageCount(), before + 1);
  // The spent rock is switched off, not destroyed, and belongs to the stage.
  EXPECT_TRUE(rock->IsChildOf(*stage()->GetActiveStage()));
  // The next throw starts 4 s after the release: nothing more in the next two seconds.
  Step(120);
  EXPECT_EQ(stage()->GetDamageCount(), before + 1);
}

TEST_F(GiantStageTest, AGiantAtTheLineStrikesEveryFourSecondsUntilTheStageFails) {
  BootToStage();
  game::EnemyController* e = AddGiant("MiddleGiant", {0, 0, 26}, false, nullptr);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(StepUntil([&] { return stage()->GetDamageCount() == 1; }, 120));
  // 12.5 s: strikes at 4, 8 and 12 s after the first make four in all, with half a second to
  // spare. The next 4 s reach 16.5 s and take in the fifth, which fails the stage.
  Step(60 * 4 * 3 + 30);
  EXPECT_EQ(stage()->GetDamageCount(), 4);
  EXPECT_FALSE(stage()->GetFailed());
  Step(60 * 4);
  EXPECT_TRUE(stage()->GetFailed());
}

TEST_F(GiantStageTest, AHeadShotKillsTaggingTheGiantDeadAndFreezesTheGameBriefly) {
  BootToStage();
  game::EnemyController* e = AddGiant("TallGiant", {0, 0, 70}, false, nullptr);
  ASSERT_NE(e, nullptr);
  Step(5);
  auto* head = e->transform()
                   ->Find("Bone/spine/spine.001/spine.002/spine.003/spine.004/spine.005")
                   ->GetComponent<game::PartsController>();
  // The hit is played by hand on the head's part, with no bullet in flight. Its effects are
  // checked before any frame is stepped, so the tag and the freeze must be set within these calls.
  head->HitBullet();
  head->ActivateRagdoll();
  head->AddForceThisParts({0, 0, 1});
  EXPECT_TRUE(e->CompareTag("Dead"));
  EXPECT_TRUE(stage()->GetHitStop());
  EXPECT_EQ(Time::time_scale(), 0.0f);
  // Twelve frames are 0.2 s. Scaled time stands still during the freeze, so its end has to be
  // measured by a clock the time scale does not stop.
  Step(12);
  EXPECT_FALSE(stage()->GetHitStop());
  EXPECT_EQ(Time::time_scale(), 1.0f);
}

}  // namespace
