// The player's gun, small enemies, arrows and props on the headless game, driven through the
// input surface and the real templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/ArrowController.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/EnemyController.h"
#include "game/combat/RockController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/ProjectileController.h"
#include "game/combat/SmallEnemyController.h"
#include "game/shell/Startup.h"
#include "game/stage/GameView.h"
#include "game/stage/StageController.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/game/GameFixture.h"

using namespace engine;

namespace {

float Signed(float a) { return a > 180.0f ? a - 360.0f : a; }

class ArenaTest : public testing_support::GameFixture {
 protected:
  game::Startup* startup() { return GameObject::Find("Startup")->GetComponent<game::Startup>(); }
  game::StageController* stage() {
    return GameObject::Find("GameView")
        ->transform()
        ->Find("Size/StageController")
        ->GetComponent<game::StageController>();
  }
  game::PlayerController* player() { return stage()->GetActivePlayer()->GetComponent<game::PlayerController>(); }
  Transform* root() { return stage()->GetActiveStage(); }

  /// Boots into the practice range: the player, the ground and one walker far away (so the stage
  /// neither clears nor fails while a test runs). The range is no stage of the list (it has one
  /// enemy, and a listed stage needs nine), so it replaces the first stage once that is built.
  void BootToRange() {
    ASSERT_TRUE(Boot()) << log().Dump();
    ASSERT_TRUE(StepUntil([&] { return startup()->State() == game::Startup::READY && stage()->GetActiveStage(); }, 900))
        << log().Dump();
    stage()->stage_adress_ = {"Arena/Range"};
    stage()->GenerateStage(0);
    ASSERT_TRUE(stage()->GetActiveStage()) << log().Dump();
    Step(2);
  }

  GameObject* Place(const std::string& prefab, Vector3 pos, float yaw = 180.0f) {
    auto tmpl = Resources::Load<Template>(prefab);
    EXPECT_TRUE(tmpl) << prefab;
    Ref<GameObject> g = Instantiate(*tmpl, pos, Quaternion::Euler(0, yaw, 0), root());
    EXPECT_TRUE(g) << log().Dump();
    return g.get();
  }

  /// A small enemy wired the way the stage controller wires one.
  game::SmallEnemyController* AddSmall(const std::string& kind, Vector3 pos) {
    GameObject* g = Place("Prefabs/Enemies/" + kind, pos);
    auto* e = g->GetComponent<game::SmallEnemyController>();
    game::StageController* sc = stage();
    e->SetStageController(sc);
    e->SetPlayer(sc->GetActivePlayer());
    e->AddDamage = [sc] { sc->AddDamage(); };
    e->CheckClear = [sc] { sc->CheckClear(); };
    e->Failed = [sc] { sc->Failed(); };
    e->StartHitStop = [sc] { sc->StartHitStop(); };
    e->Init();
    return e;
  }

  /// A bullet fired from `from` at `to`, as the gun fires one.
  void Fire(Vector3 from, Vector3 to) {
    GameObject* b = Place("Prefabs/Effects/Bullet", from, 0.0f);
    b->transform()->set_forward((to - from).normalized());
    auto* p = b->GetComponent<game::ProjectileController>();
    p->Init(Vector3::Distance(from, to));
    p->SetActiveStage(root());
  }

  int Bullets() {
    return static_cast<int>(root()->game_object()->GetComponentsInChildren<game::ProjectileController>().size());
  }

  // Off the exact middle of the screen: a press there does not reach the input surface yet.
  Vector2 centre() const { return {600, 900}; }
};

TEST_F(ArenaTest, AQuickTapDoesNotFireAndEachReleaseAfterFocusFiresOneBullet) {
  BootToRange();
  testing_support::PointerDriver finger(engine());
  finger.Down(centre());
  finger.Step(5);
  finger.Up(centre());
  EXPECT_EQ(Bullets(), 0);
  EXPECT_FALSE(player()->focused());

  // A second after the lift the view zooms out; once it is wide again a press has to narrow it
  // again before a shot is possible.
  finger.Step(200);
  finger.Down(centre());
  int frames = 0;
  while (!player()->focused() && frames < 120) finger.Step(), ++frames;
  EXPECT_GE(frames, 10) << "the view needs about a quarter of a second to narrow below 65 degrees";
  EXPECT_LE(frames, 20);
  finger.Up(centre());
  EXPECT_EQ(Bullets(), 1);
  EXPECT_NE(stage()->GetNewerBullet(), nullptr);
  finger.Up(centre());  // a second lift without a press fires nothing
  EXPECT_EQ(Bullets(), 1);

  // A new press within a second keeps the zoom: the next lift fires at once.
  finger.Step(20);
  finger.Down(centre());
  EXPECT_TRUE(player()->focused());
  finger.Up(centre());
  EXPECT_EQ(Bullets(), 2);
  finger.Step(65);
  EXPECT_FALSE(player()->zoomed());
  EXPECT_FALSE(player()->focused());
}

TEST_F(ArenaTest, DraggingPastTheLimitsLeavesPitchAndYawAtSixtyDegrees) {
  BootToRange();
  struct Case {
    Vector2 from, to;
    float pitch, yaw;
  } cases[] = {
      {{5, 5}, {1075, 1915}, -60.0f, 60.0f},  // up and right: look up, turn right
      {{1075, 1915}, {5, 5}, 60.0f, -60.0f},  // down and left
  };
  testing_support::PointerDriver finger(engine());
  for (const Case& c : cases) {
    finger.Drag(c.from, c.to, 30);
    finger.Drag(c.from, c.to, 30);  // twice: the second drag pushes against the limit
    const Vector3 e = stage()->GetActivePlayer()->local_euler_angles();
    EXPECT_NEAR(Signed(e.x), c.pitch, 0.01f);
    EXPECT_NEAR(Signed(e.y), c.yaw, 0.01f);
    EXPECT_NEAR(Signed(e.z), 0.0f, 0.01f);
  }
}

TEST_F(ArenaTest, EmptySkyAimsAtTheWorldOrigin) {
  BootToRange();
  testing_support::PointerDriver finger(engine());
  EXPECT_GT(player()->GetRayHitPoint().z, 1.0f);  // the ground ahead
  finger.Drag({540, 5}, {540, 1915}, 30);         // look up into the sky
  Step(120);                                      // let the view follow
  EXPECT_EQ(player()->GetRayHitPoint(), Vector3::zero());
}

TEST_F(ArenaTest, EverySmallEnemyDiesOfOneBulletOrOneShockWave) {
  BootToRange();
  for (const char* kind : {"Walker", "Archer"}) {
    for (bool shock : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (shock ? " by shock wave" : " by bullet"));
      const float x = shock ? 20.0f : -20.0f;
      game::SmallEnemyController* e = AddSmall(kind, {x, 0, 60});
      Transform* body = e->transform()->Find("Body");
      if (shock) {
        GameObject* barrel = Place("Prefabs/Props/Barrel", {x + 3.0f, 0, 60});
        barrel->GetComponent<game::BarrelAction>()->Explode();
      } else {
        Fire(body->position() + Vector3(0, 0, -3), body->position());
      }
      ASSERT_TRUE(StepUntil([&] { return e->CompareTag("Dead"); }, 60)) << log().Dump();
      EXPECT_TRUE(e->GetDead());
      EXPECT_FALSE(e->GetComponent<Animator>()->enabled());
    }
  }
  EXPECT_EQ(stage()->GetDamageCount(), 0);
}

TEST_F(ArenaTest, AnUnshotArrowCostsOneHitAndAShotOneCostsNone) {
  BootToRange();
  game::SmallEnemyController* archer = AddSmall("Archer", {0, 0, 40});
  auto flying = [&]() -> game::ArrowController* {
    for (auto* a : root()->game_object()->GetComponentsInChildren<game::ArrowController>())
      if (a->enabled() && a->shooting()) return a;
    return nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return flying() != nullptr; }, 60 * 7));
  game::ArrowController* first = flying();
  EXPECT_EQ(stage()->GetDamageCount(), 0);
  ASSERT_TRUE(StepUntil([&] { return !first->game_object()->active_self(); }, 60 * 6));
  EXPECT_EQ(stage()->GetDamageCount(), 1);

  // The "Shoot" animation nocks the next arrow; shoot that one down in flight.
  ASSERT_TRUE(StepUntil([&] { return flying() != nullptr && flying() != first; }, 60 * 8)) << archer->arrow_ready();
  game::ArrowController* second = flying();
  Step(10);
  Transform* body = second->transform()->GetChild(0);
  Fire(body->position() + Vector3(0, 0, -2), body->position());
  ASSERT_TRUE(StepUntil([&] { return !second->enabled(); }, 30));
  Step(60 * 5);
  EXPECT_EQ(stage()->GetDamageCount(), 1);
  EXPECT_FALSE(second->shooting() && second->enabled());
}

TEST_F(ArenaTest, ARockShotInFlightBurstsLeavesTheHandAndCostsNothing) {
  BootToRange();
  Transform* area = engine().CreateGameObject("RockArea", root())->transform();
  area->set_position({0, 0, 55});
  auto tmpl = Template::FromText(
      R"({"template": "Prefabs/Enemies/TallGiant", "overrides": {"": {"components": {"EnemyController": {"throw_": true}}}}})",
      "thrower.json");
  Ref<GameObject> g = Instantiate(*tmpl, {0, 0, 60}, Quaternion::Euler(0, 180, 0), root());
  ASSERT_TRUE(g) << log().Dump();
  auto* e = g->GetComponent<game::EnemyController>();
  game::StageController* sc = stage();
  e->SetStageController(sc);
  e->SetPlayer(sc->GetActivePlayer());
  e->SetRockArea(area);
  e->AddDamage = [sc] { sc->AddDamage(); };
  e->CheckClear = [sc] { sc->CheckClear(); };
  e->StartHitStop = [sc] { sc->StartHitStop(); };
  e->Init();
  auto flying = [&]() -> game::RockController* {
    for (auto* r : root()->game_object()->GetComponentsInChildren<game::RockController>())
      if (r->enabled() && r->shooting()) return r;
    return nullptr;
  };
  ASSERT_TRUE(StepUntil([&] { return flying() != nullptr; }, 60 * 10)) << log().Dump();
  game::RockController* rock = flying();
  Step(5);
  Transform* dammy = rock->transform()->Find("Rot/Dammy");
  Fire(dammy->position() + Vector3(0, 0, -2), dammy->position());
  ASSERT_TRUE(StepUntil([&] { return !rock->enabled(); }, 30));
  EXPECT_FALSE(dammy->game_object()->active_self());
  Transform* debris = rock->transform()->Find("Rot/Debris");
  EXPECT_TRUE(debris->game_object()->active_self());
  for (Transform* piece : debris->children()) EXPECT_TRUE(piece->CompareTag("Untagged"));
  EXPECT_EQ(rock->transform()->parent(), root());
  Step(60 * 4);
  EXPECT_EQ(stage()->GetDamageCount(), 0);
}

TEST_F(ArenaTest, AnArcherNeverWalksAndAWalkerNeverShoots) {
  BootToRange();
  game::SmallEnemyController* archer = AddSmall("Archer", {-5, 0, 60});
  game::SmallEnemyController* walker = AddSmall("Walker", {5, 0, 60});
  Step(60 * 4);
  EXPECT_FLOAT_EQ(archer->transform()->position().z, 60.0f);
  EXPECT_LT(walker->transform()->position().z, 60.0f - 0.8f * 3.0f * 3.0f);
  EXPECT_FALSE(walker->arrow_ready());
  int arrows = static_cast<int>(root()->game_object()->GetComponentsInChildren<game::ArrowController>(true).size());
  EXPECT_LE(arrows, 1);  // the archer's own first shot at most
}

TEST_F(ArenaTest, ABulletSetsOffABarrelAtOnceAndItsShockWaveTheNextOneInAChain) {
  BootToRange();
  game::BarrelAction* b[3];
  for (int i = 0; i < 3; ++i)
    b[i] = Place("Prefabs/Props/Barrel", {-30.0f + 6.0f * i, 0, 50}, 0)->GetComponent<game::BarrelAction>();
  Fire({-30, 0.7f, 47}, {-30, 0.7f, 50});
  ASSERT_TRUE(StepUntil([&] { return b[0]->exploded(); }, 30));
  EXPECT_FALSE(b[0]->transform()->Find("Model")->game_object()->active_self());
  EXPECT_TRUE(b[0]->transform()->Find("BigExplosion")->game_object()->active_self());
  EXPECT_FALSE(b[1]->exploded());
  Step(15);  // 0.25 s
  EXPECT_FALSE(b[1]->exploded());
  Step(9);  // past 0.3 s
  EXPECT_TRUE(b[1]->exploded());
  EXPECT_FALSE(b[2]->exploded());
  Step(24);
  EXPECT_TRUE(b[2]->exploded());
}

TEST_F(ArenaTest, ABuildingPieceFallsOnlyOnceTouched) {
  BootToRange();
  GameObject* touched = Place("Prefabs/Props/BuildingPiece", {-4, 6, 30}, 0);
  GameObject* untouched = Place("Prefabs/Props/BuildingPiece", {4, 6, 30}, 0);
  Step(60);
  EXPECT_FLOAT_EQ(untouched->transform()->position().y, 6.0f);
  Fire({-4, 6, 25}, {-4, 6, 30});
  Step(90);
  EXPECT_LT(touched->transform()->position().y, 4.0f);
  EXPECT_FLOAT_EQ(untouched->transform()->position().y, 6.0f);
}

// The player turns with the finger at once while the camera follows with a lag; the pistol on the
// player must stay whole on screen in the wide and the zoomed view, while aiming and after a flick.
TEST_F(ArenaTest, ThePistolStaysWholeOnScreenWhileAimingAndZoomed) {
  BootToRange();
  Transform* gun = stage()->GetActivePlayer()->GetChild(0);
  auto worst = [&] {  // how far the gun's pieces reach toward a screen edge: 0 centre, 1 the edge
    Camera* cam = Camera::main();
    float reach = 0.0f;
    for (engine::MeshRenderer* piece : gun->game_object()->GetComponentsInChildren<engine::MeshRenderer>()) {
      const engine::Bounds box = piece->mesh()->bounds();
      for (int c = 0; c < 8; ++c) {
        const Vector3 corner((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f);
        const Vector3 local =
            box.center + Vector3(corner.x * box.extents.x, corner.y * box.extents.y, corner.z * box.extents.z);
        const Vector3 v = cam->WorldToViewportPoint(piece->transform()->TransformPoint(local));
        if (v.z <= cam->near_clip_plane()) return 2.0f;
        reach = std::max({reach, std::fabs(v.x - 0.5f) * 2.0f, std::fabs(v.y - 0.5f) * 2.0f});
      }
    }
    return reach;
  };
  EXPECT_LT(worst(), 0.9f) << "wide view";
  testing_support::PointerDriver finger(engine());
  finger.Down(centre());
  finger.Step(60);
  EXPECT_TRUE(player()->focused());
  EXPECT_LT(worst(), 0.9f) << "zoomed in";
  // Where the camera sees the gun: its place and its aim in the camera's frame.
  auto seen = [&] {
    Transform* cam = Camera::main()->transform();
    return std::pair{cam->InverseTransformPoint(gun->position()), cam->InverseTransformDirection(gun->forward())};
  };
  const auto held = seen();
  // Aim across the screen in the four directions at a steady finger's pace (about 50 degrees a
  // second) and in quick flicks (about 250 degrees a second), then hold still while the view
  // catches up.
  struct Move {
    Vector2 step;
    int frames;
  } moves[] = {{{8, 0}, 40}, {{-8, 0}, 40}, {{0, 8}, 40}, {{0, -8}, 40}, {{40, 0}, 8}, {{-40, -20}, 8}};
  for (const Move& m : moves) {
    SCOPED_TRACE("drag by (" + std::to_string(m.step.x) + ", " + std::to_string(m.step.y) + ") a frame");
    Vector2 p = centre();
    float reach = 0.0f;
    for (int f = 0; f < m.frames; ++f) {
      p = p + m.step;
      finger.Move(p);
      reach = std::max(reach, worst());
    }
    for (int f = 0; f < 60; ++f) finger.Step(), reach = std::max(reach, worst());
    EXPECT_LT(reach, 0.95f);
    finger.Up(p);  // a shot: the recoil moves the gun back and forth
    finger.Down(centre());
    finger.Step(30);
    const auto now = seen();
    EXPECT_LT(Vector3::Distance(now.first, held.first), 0.02f);
    EXPECT_GT(Vector3::Dot(now.second, held.second), 0.999f);
  }
}

}  // namespace
