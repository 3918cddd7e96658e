// A tall or middle giant on its own: wired by hand the way the stage controller wires it, shot
// through its body parts in the order a bullet uses (HitBullet, ActivateRagdoll, AddForceThisParts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/combat/BodySettle.h"
#include "game/combat/DestroyBodyParts.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PartsController.h"
#include "game/combat/RockController.h"
#include "game/stage/StageController.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Path from the giant's root down to the hand that holds the rock. Slashes separate the levels;
// the dots belong to the bone names.
constexpr const char* kRightHand = "Bone/spine/spine.001/spine.002/spine.003/shoulder.R/upper_arm.R/forearm.R/hand.R";

class GiantTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    game::RegisterCombatTypes(engine().types());
    game::RegisterStageTypes(engine().types());
    stage_ = engine().CreateGameObject("Stage")->transform();
    player_ = engine().CreateGameObject("Player")->transform();
    GameObject* tp = engine().CreateGameObject("ThrowPoint", player_);
    tp->transform()->set_local_position({0, 2, 0});
    // A stage controller with no stage session: only its active stage and newest bullet are used.
    GameObject* sc = engine().CreateGameObject("StageController");
    stage_controller_ = sc->AddComponent<game::StageController>();
  }

  /// Spawns a giant at `pos` facing the player and wires it; `thrower` sets its editor flag.
  game::EnemyController* Make(const std::string& kind = "TallGiant", Vector3 pos = {0, 0, 80}, bool thrower = false,
                              Transform* rock_area = nullptr) {
    // The thrower flag goes in through a template override, so the component already has it when
    // Init runs.
    const std::string text = std::string(R"({"template": "Prefabs/Enemies/)") + kind +
                             R"(", "overrides": {"": {"components": {"EnemyController": {"throw_": )" +
                             (thrower ? "true" : "false") + "}}}}}";
    // A failed spawn is recorded as a test failure together with the log, and the caller gets
    // null.
    GameObject* g = Spawn(text);
    EXPECT_NE(g, nullptr) << log().Dump();
    if (!g) return nullptr;
    g->transform()->SetParent(stage_, false);
    g->transform()->set_position(pos);
    auto* e = g->GetComponent<game::EnemyController>();
    // References and callbacks are all set before Init, so that nothing Init starts can meet a
    // half-wired giant.
    e->SetStageController(stage_controller_);
    e->SetPlayer(player_);
    e->SetRockArea(rock_area);
    e->AddDamage = [this] { ++add_damage_; };
    e->CheckClear = [this] { ++check_clear_; };
    e->StartHitStop = [this] { ++hit_stop_; };
    e->TriggerOnHeadShot = [this] { ++head_shot_; };
    e->Init();
    // Released measures against this root, so it answers for the giant made last.
    enemy_root_ = g->transform();
    return e;
  }

  // Searches depth first with a stack of its own, and only below "Bone". The detachable copies
  // under BrokenParts repeat the same bone names, so a search from the giant's root could return a
  // bone of a copy instead of the live part.
  static game::PartsController* Part(game::EnemyController* e, const std::string& bone) {
    for (Transform* t : {e->transform()->Find("Bone")}) {
      std::vector<Transform*> open{t};
      while (!open.empty()) {
        Transform* cur = open.back();
        open.pop_back();
        // The first bone with the name ends the search, even when it carries no PartsController;
        // the result is then null.
        if (cur->name() == bone) return cur->GetComponent<game::PartsController>();
        for (Transform* c : cur->children()) open.push_back(c);
      }
    }
    return nullptr;
  }

  /// The bullet's three calls on the part it strikes.
  static void Shoot(game::EnemyController* e, const std::string& bone, Vector3 dir = {0, 0, 1}) {
    // The assertion leaves only this helper, not the calling test, so after a missing bone the
    // test goes on with no shot fired.
    game::PartsController* p = Part(e, bone);
    ASSERT_NE(p, nullptr) << bone;
    p->HitBullet();
    p->ActivateRagdoll();
    p->AddForceThisParts(dir);
  }

  static bool Active(game::EnemyController* e, const std::string& path) {
    Transform* t = e->transform()->Find(path);
    return t && t->game_object()->active_self();
  }

  static std::string ShadowState(game::EnemyController* e) {
    return e->transform()->Find("Shadow")->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name();
  }

  /// A detached copy that no longer moves with its enemy (with no stage session it goes to the
  /// scene root).
  Transform* Released(const std::string& copy) {
    // Looks the copy up by name across the scene, so copies of an earlier giant have to be gone
    // before the same name is asked for again. Null means either not found or still attached to
    // the giant.
    GameObject* g = GameObject::Find(copy);
    return g && !g->transform()->IsChildOf(*enemy_root_) ? g->transform() : nullptr;
  }

  // A second is 60 frames. Adding 0.5 before the cut rounds to the nearest frame, so 2.9 s gives
  // 174 frames and 0.2 s gives 12.
  void StepSeconds(double s) { Step(static_cast<int>(s * 60.0 + 0.5)); }
  template <class F>
  bool StepUntilTrue(F pred, int max_frames) {
    // The condition is tested before each step and once more for the result, so it may hold with
    // no step taken. It must have no side effects, as it runs again after it has come true.
    for (int i = 0; i < max_frames && !pred(); ++i) Step();
    return pred();
  }

  Transform* stage_ = nullptr;
  Transform* enemy_root_ = nullptr;
  Transform* player_ = nullptr;
  game::StageController* stage_controller_ = nullptr;
  // Zero at the start of each test, because gtest builds a new fixture object per test.
  int add_damage_ = 0, check_clear_ = 0, hit_stop_ = 0, head_shot_ = 0;
};

TEST_F(GiantTest, TemplatesCarryTheContractEveryPartAndCopyIsWired) {
  for (const char* kind : {"TallGiant", "MiddleGiant"}) {
    game::EnemyController* e = Make(kind);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->damage_dead(), std::string(kind) == "TallGiant" ? 3 : 2);
    EXPECT_NE(e->transform()->Find(game::EnemyController::ROCK_PATH), nullptr);
    EXPECT_EQ(e->eyes().size(), 2u);
    Animator* shadow = e->transform()->Find("Shadow")->GetComponent<Animator>();
    for (const char* p : {"WalkType", "Speed", "ThrowRock", "Crawl", "LostRightLeg", "LostLeftLeg"})
      EXPECT_TRUE(shadow->HasParameter(p)) << p;
    for (const game::LimbRow& row : game::LIMB_TABLE) {
      Transform* copy = e->transform()->Find("BrokenParts/" + std::string(row.copy));
      ASSERT_NE(copy, nullptr) << row.copy;
      EXPECT_FALSE(copy->game_object()->active_self());
      Transform* pushed = e->transform()->Find("BrokenParts/" + std::string(row.push_path));
      ASSERT_NE(pushed, nullptr) << row.push_path;
      EXPECT_NE(pushed->GetComponent<Rigidbody>(), nullptr) << row.push_path;
      EXPECT_NE(copy->Find("BodyMesh"), nullptr);
      for (std::string_view piece : row.hidden) {
        if (piece.empty()) continue;
        EXPECT_NE(e->transform()->Find("BodyMesh/" + std::string(piece)), nullptr) << piece;
      }
      EXPECT_NE(Part(e, std::string(row.bone)), nullptr) << row.bone;
    }
    for (Transform* piece : e->transform()->Find("BodyMesh")->children()) {
      auto* r = piece->GetComponent<Renderer>();
      ASSERT_NE(r, nullptr) << piece->name();
      ASSERT_EQ(r->material_count(), 2) << piece->name();
      for (const auto& m : r->shared_materials())
        EXPECT_TRUE(m->HasProperty("_Color") && m->HasProperty("_ShnIntense")) << piece->name();
    }
  }
  EXPECT_NE(SpawnResource("Prefabs/Enemies/BackgroundGiant"), nullptr) << log().Dump();
  EXPECT_EQ(log().Count(LogLevel::Error) + log().Count(LogLevel::Warning) + log().Count(LogLevel::Exception), 0)
      << log().Dump();
}

struct BodyHitCase {
  const char* kind;
  const char* bone;
  int hits_to_kill;
};

// Trunk and leg hits count alike towards the limit: a tall giant is alive before its third hit and
// dead after it, a middle one before and after its second.
TEST_F(GiantTest, BodyHitsKillAtTheLimitAndShotsAtTheDeadNoLongerCount) {
  for (const BodyHitCase& c : {BodyHitCase{"TallGiant", "spine.002", 3}, BodyHitCase{"MiddleGiant", "spine.002", 2},
                               BodyHitCase{"TallGiant", "spine", 3}, BodyHitCase{"MiddleGiant", "shin.L", 2}}) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.bone);
    // The counter belongs to the fixture and would carry over from the previous case.
    check_clear_ = 0;
    game::EnemyController* e = Make(c.kind);
    for (int i = 1; i <= c.hits_to_kill; ++i) {
      EXPECT_FALSE(e->GetDead()) << "before hit " << i;
      // No frame passes between the shots. A cut shin switches off a frame later, so here the same
      // bone can take both hits.
      Shoot(e, c.bone);
    }
    EXPECT_TRUE(e->GetDead());
    EXPECT_TRUE(e->CompareTag("Dead"));
    EXPECT_EQ(check_clear_, 1);
    // One shot past the limit: neither the damage count nor the clear check may move again.
    Shoot(e, c.bone);
    EXPECT_EQ(e->damage_cnt(), c.hits_to_kill);
    EXPECT_EQ(check_clear_, 1);
  }
}

TEST_F(GiantTest, HeadShotKillsAtOnceThenCutsTheHeadWithTheDeadBodyPush) {
  game::EnemyController* e = Make("MiddleGiant");
  Step();
  Shoot(e, "spine.005", Vector3{0, -0.2f, 1}.normalized());
  EXPECT_TRUE(e->GetDead());
  EXPECT_EQ(e->damage_cnt(), 0);
  EXPECT_EQ(head_shot_, 1);
  EXPECT_EQ(hit_stop_, 1);
  for (const auto& eye : e->eyes()) EXPECT_FALSE(eye->game_object()->active_self());
  EXPECT_FALSE(Active(e, "BodyMesh/Head"));
  Transform* head = Released("HeadShadow");
  ASSERT_NE(head, nullptr);
  Rigidbody* rb = head->Find("Bone/spine/spine.001/spine.002/spine.003/spine.004/spine.005")->GetComponent<Rigidbody>();
  Step(2);
  // Up and away from the shot although the shot itself went down.
  EXPECT_GT(rb->velocity().y, 1.0f);
  EXPECT_GT(rb->velocity().z, 0.5f);
  // Every part is limp: the head shot sends the whole body into the ragdoll.
  for (const char* bone : {"spine", "thigh.L", "spine.002", "hand.L"})
    EXPECT_TRUE(Part(e, bone)->ragdoll_active()) << bone;
}

TEST_F(GiantTest, ThighShotCountsOneFellsForThreeSecondsAndReleasesTheLegCopy) {
  game::EnemyController* e = Make("TallGiant");
  Step();
  const Vector3 dir = Vector3{0.2f, 0.1f, 1}.normalized();
  Transform* thigh = Part(e, "thigh.R")->transform();
  Shoot(e, "thigh.R", dir);
  EXPECT_EQ(e->damage_cnt(), 1);
  EXPECT_TRUE(e->down());
  EXPECT_FALSE(e->GetDead());
  EXPECT_TRUE(e->lost_right_leg());
  for (const char* p : {"BodyMesh/RightThighs", "BodyMesh/RightShin", "BodyMesh/RightAnkle"})
    EXPECT_FALSE(Active(e, p)) << p;
  EXPECT_TRUE(Active(e, "BodyMesh/LeftThighs"));
  Transform* copy = Released("RightThighsShadow");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->game_object()->active_self());
  EXPECT_EQ(e->transform()->Find("BrokenParts/RightThighsShadow"), nullptr);
  // The copy starts where the live thigh is, then flies under bullet direction x 250.
  Transform* copy_thigh = copy->Find("Bone/spine/thigh.R");
  EXPECT_LT(Vector3::Distance(copy_thigh->position(), thigh->position()), 0.01f);
  Rigidbody* rb = copy_thigh->GetComponent<Rigidbody>();
  const Vector3 v = rb->velocity();
  const Vector3 expected = dir * (250.0f / rb->mass());
  EXPECT_NEAR(v.x, expected.x, 0.05f * expected.magnitude());
  EXPECT_NEAR(v.z, expected.z, 0.05f * expected.magnitude());

  Step();  // the struck limb bone switches off with everything below it one frame later
  EXPECT_FALSE(thigh->game_object()->active_self());
  EXPECT_EQ(ShadowState(e), "LostRightLeg");
  StepSeconds(2.9);
  EXPECT_TRUE(e->down());
  StepSeconds(0.2);
  EXPECT_FALSE(e->down());
  EXPECT_TRUE(Part(e, "spine")->recovering() || !Part(e, "spine")->ragdoll_active());
}

// Losing a foot already counts as losing that leg, and one lost on each side means crawling.
// Throwing ends with the right arm, which holds the rock, or with crawling; a lost left arm
// changes neither the throw nor the walk.
TEST_F(GiantTest, LimbLossesChangeTheWalkAndEndThrowing) {
  struct Case {
    std::vector<const char*> bones;
    bool still_throws;
    const char* state;
  };
  for (const Case& c : {Case{{"foot.L"}, true, "LostLeftLeg"}, Case{{"shin.L", "foot.R"}, false, "Crawl"},
                        Case{{"forearm.R"}, false, "Walk0"}, Case{{"upper_arm.L"}, true, "Walk0"}}) {
    SCOPED_TRACE(c.bones[0]);
    game::EnemyController* e = Make("TallGiant", {0, 0, 80}, true);
    for (const char* b : c.bones) {
      // Through the cut only, so that the body-hit limit does not end the case early.
      Part(e, b)->CutThisParts({0, 0, 100});
      // Gives the shadow's animator a frame to act on the loss before its state is read below.
      Step();
    }
    EXPECT_EQ(e->throws(), c.still_throws);
    EXPECT_EQ(ShadowState(e), c.state);
  }
}

TEST_F(GiantTest, TrunkBonesStayOnAndALimbOfTheDeadIsStillCut) {
  game::EnemyController* e = Make("TallGiant");
  Step();
  Shoot(e, "spine");
  Shoot(e, "spine.002");
  Step(2);
  EXPECT_TRUE(Active(e, "Bone/spine"));
  EXPECT_TRUE(Active(e, "Bone/spine/spine.001/spine.002"));
  EXPECT_TRUE(Active(e, "BodyMesh/Chest"));
  Shoot(e, "spine.002");
  ASSERT_TRUE(e->GetDead());
  Shoot(e, "hand.L");
  Transform* copy = Released("LeftHandShadow");
  EXPECT_NE(copy, nullptr);
  EXPECT_FALSE(Active(e, "BodyMesh/LeftHand"));
  // A hand has no bones below it: it stays on and may be struck again, but its copy goes once.
  Step();
  EXPECT_TRUE(Part(e, "hand.L")->game_object()->active_self());
  Shoot(e, "hand.L");
  EXPECT_EQ(Released("LeftHandShadow"), copy);
  EXPECT_EQ(e->transform()->Find("BrokenParts/LeftHandShadow"), nullptr);
}

// A dead body, and the limbs cut from it, come to rest on the ground and are frozen there: no
// part rises faster than the cap on the way (the shots push up and away), none moves once frozen,
// and a frozen body no longer stops a shot at whoever stands behind it.
TEST_F(GiantTest, DeadBodyAndCutLimbsRiseSlowlySettleFreezeAndStopBlockingShots) {
  GameObject* ground = Spawn(
      R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 400]}]})");
  ASSERT_NE(ground, nullptr);
  for (const char* kind : {"TallGiant", "MiddleGiant"}) {
    SCOPED_TRACE(kind);
    game::EnemyController* e = Make(kind, {0, 0, 40});
    Step();
    Shoot(e, "spine.005", Vector3{0, -0.2f, 1}.normalized());
    Shoot(e, "forearm.L");  // a limb of the dead: the strongest push there is
    ASSERT_TRUE(e->GetDead());
    std::vector<Transform*> bodies{e->transform()->Find("Bone"), Released("HeadShadow")->Find("Bone"),
                                   Released("LeftArmShadow")->Find("Bone")};
    auto rigid = [&] {
      std::vector<Rigidbody*> all;
      for (Transform* b : bodies)
        for (auto* rb : b->game_object()->GetComponentsInChildren<Rigidbody>()) all.push_back(rb);
      return all;
    };
    float fastest_rise = 0.0f;
    int frames = 0;
    auto frozen = [&] {
      for (auto* rb : rigid())
        if (!rb->is_kinematic()) return false;
      return true;
    };
    for (; frames < 60 * 6 && !frozen(); ++frames) {
      for (auto* rb : rigid())
        if (!rb->is_kinematic()) fastest_rise = std::max(fastest_rise, rb->velocity().y);
      Step();
    }
    EXPECT_TRUE(frozen());
    EXPECT_LE(frames, static_cast<int>(game::BodySettle::FREEZE_AFTER * 60.0f) + 3);
    EXPECT_LE(fastest_rise, game::BodySettle::MAX_RISE + 0.01f);
    for (Transform* b : bodies)
      for (auto* c : b->game_object()->GetComponentsInChildren<Collider>())
        EXPECT_FALSE(c->enabled()) << c->transform()->name();

    // At rest: nothing moves any more, and nothing is left floating in the air.
    std::vector<Vector3> before;
    for (auto* rb : rigid()) before.push_back(rb->transform()->position());
    StepSeconds(2.0);
    std::vector<Rigidbody*> after = rigid();
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i]->transform()->position(), before[i]) << after[i]->transform()->name();
      EXPECT_LT(after[i]->transform()->position().y, 4.0f) << after[i]->transform()->name();
    }
    // A shot along the ground through where the body lies meets nothing of it.
    const Vector3 spine = e->transform()->Find("Bone/spine")->position();
    RaycastHit hit;
    const Vector3 from{spine.x, 0.6f, spine.z - 15.0f};
    if (Physics::Raycast(from, Vector3{0, 0, 1}, hit, 30.0f)) {
      const Transform* t = hit.collider->transform();
      EXPECT_FALSE(t->IsChildOf(*e->transform())) << t->name();
    }
    Destroy(e->game_object());
    for (Transform* b : bodies)
      if (b != bodies[0]) Destroy(b->parent()->game_object());
    Step();
  }
}

/// Largest distance between a live part and its shadow bone, over the parts that are switched on.
float WorstFollow(game::EnemyController* e) {
  float worst = 0.0f;
  for (auto* p : e->game_object()->GetComponentsInChildren<game::PartsController>())
    if (p->shadow_bone())
      worst = std::max(worst, Vector3::Distance(p->transform()->position(), p->shadow_bone()->position()));
  return worst;
}

TEST_F(GiantTest, PartsFollowTheWalkingShadowAndComeBackAfterAFall) {
  GameObject* ground = Spawn(
      R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 400]}]})");
  ASSERT_NE(ground, nullptr);
  game::EnemyController* e = Make("TallGiant", {0, 0, 90});
  // Easing 10 % per step toward a swinging limb lags it by up to a couple of units at the hands.
  StepSeconds(2.0);
  EXPECT_LT(WorstFollow(e), 2.0f);
  Shoot(e, "spine");
  StepSeconds(1.0);
  EXPECT_GT(WorstFollow(e), 3.0f) << "limp parts are moved by physics, not by the shadow";
  StepSeconds(2.2);
  EXPECT_FALSE(e->down());
  StepSeconds(8.0);
  EXPECT_LT(WorstFollow(e), 2.0f);
  for (auto* p : e->game_object()->GetComponentsInChildren<game::PartsController>()) {
    // Bones at rest sit at 0°, where a part may read 359.9°: that still counts as caught up.
    EXPECT_FALSE(p->recovering()) << p->name();
    const Vector3 q = p->transform()->position();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << p->name();
  }
}

// Death fades the body to grey: its skin and clothes, and what the pieces wear over them (hair,
// hat, mouth, the cut surfaces), on the body and on a head shot off.
TEST_F(GiantTest, DeathGreysTheBodyOutInTenSteps) {
  struct Case {
    const char* kind;
    const char* bone;
    int shots;
    const char* copy;  // the released copy that fades, or "" for the body
  };
  for (const Case& c : {Case{"TallGiant", "spine.002", 3, ""}, Case{"MiddleGiant", "spine.005", 1, "HeadShadow"}}) {
    SCOPED_TRACE(c.kind);
    game::EnemyController* e = Make(c.kind);
    Renderer* chest = e->transform()->Find("BodyMesh/Chest")->GetComponent<Renderer>();
    const Color start = chest->shared_materials()[0]->GetColor("_Color");
    for (int i = 0; i < c.shots; ++i) Shoot(e, c.bone);
    ASSERT_TRUE(e->GetDead());
    Step();
    Color mid = chest->materials()[0]->GetColor("_Color");
    EXPECT_NE(mid.r, start.r);
    EXPECT_NE(mid.r, 0.5f);
    StepSeconds(0.4);
    Transform* faded = *c.copy ? Released(c.copy) : e->transform();
    ASSERT_NE(faded, nullptr);
    Transform* mesh = faded->Find("BodyMesh");
    int worn = 0;
    for (Renderer* r : mesh->game_object()->GetComponentsInChildren<Renderer>()) {
      if (r->transform()->parent() != mesh) ++worn;
      for (Material* m : r->materials()) {
        const Color col = m->GetColor("_Color");
        EXPECT_FLOAT_EQ(col.r, 0.5f) << r->name();
        EXPECT_FLOAT_EQ(col.g, 0.5f) << r->name();
        EXPECT_FLOAT_EQ(col.a, 1.0f) << r->name();
        EXPECT_FLOAT_EQ(m->GetFloat("_ShnIntense"), 0.0f) << r->name();
      }
    }
    EXPECT_GE(worn, 2);  // at least the hair and the mouth
  }
}

// A giant the stage makes a rock thrower wears the throwers' shirt, on its body and on the
// detached copies of its limbs; any other giant wears its own kind's.
TEST_F(GiantTest, ARockThrowerWearsItsOwnShirt) {
  for (const char* kind : {"TallGiant", "MiddleGiant"})
    for (bool thrower : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (thrower ? " thrower" : ""));
      game::EnemyController* e = Make(kind, {0, 0, 80}, thrower);
      const std::string own = std::string(kind) == "TallGiant" ? "GiantTallShirt" : "GiantMiddleTunic";
      const std::string expected = thrower ? "GiantThrowerShirt" : own;
      Step();
      for (const char* piece : {"BodyMesh/Chest", "BrokenParts/RightShoulderShadow/BodyMesh/RightShoulder"})
        EXPECT_EQ(e->transform()->Find(piece)->GetComponent<Renderer>()->shared_materials()[0]->name(), expected)
            << piece;
      int worn_own = 0;
      for (Renderer* r : e->game_object()->GetComponentsInChildren<Renderer>(true))
        for (const auto& m : r->shared_materials()) worn_own += m && m->name() == own;
      EXPECT_EQ(worn_own > 0, !thrower);
      e->game_object()->SetActive(false);
    }
}

// The pace factor may lie anywhere from 0.8 to 2.0, so the expected positions are derived from it
// and not fixed.
TEST_F(GiantTest, WalksAtItsOwnPaceToZ25ThenStrikesEvery4Seconds) {
  game::EnemyController* e = Make("TallGiant", {0, 0, 40});
  const float pace = e->speed_factor();
  EXPECT_GE(pace, 0.8f);
  EXPECT_LE(pace, 2.0f);
  StepSeconds(1.0);
  // The walk covers three units per second times the factor: at a factor of 1 the giant would be
  // at z 37 by now.
  EXPECT_NEAR(e->transform()->position().z, 40.0f - pace * 3.0f, 0.2f);
  EXPECT_EQ(add_damage_, 0);
  // Even at a factor of 0.8 the whole 15 units take 6.25 s, so 600 frames leave ample room.
  ASSERT_TRUE(StepUntilTrue([&] { return add_damage_ == 1; }, 600));
  const float z = e->transform()->position().z;
  EXPECT_LT(z, 25.0f);
  // The fastest giant moves 2.0 x 3 / 60 = 0.1 units per frame, so one that stops on the first
  // frame past 25 cannot get below 24.9.
  EXPECT_GT(z, 24.9f);
  // Frame 234 after the first strike is still short of the 240 that make four seconds; 12 more
  // frames pass it.
  StepSeconds(3.9);
  EXPECT_EQ(add_damage_, 1);
  StepSeconds(0.2);
  EXPECT_EQ(add_damage_, 2);
  EXPECT_NEAR(e->transform()->position().z, z, 1e-4f);
  Shoot(e, "spine.005");
  // Long enough for two more strikes, so an unchanged count shows that death ends them.
  StepSeconds(10);
  EXPECT_EQ(add_damage_, 2);
}

TEST_F(GiantTest, StaggersForOneAndAHalfSecondsWalkingOnAndANewHitRestartsTheTimer) {
  game::EnemyController* e = Make("TallGiant", {0, 0, 80});
  Step();
  Shoot(e, "forearm.L");
  EXPECT_TRUE(e->damaged());
  const float z0 = e->transform()->position().z;
  StepSeconds(1.0);
  EXPECT_LT(e->transform()->position().z, z0);  // a staggering giant keeps walking
  Shoot(e, "spine.002");
  // Two seconds after the first hit but only one after the second: still staggering proves that
  // the timer restarted. The next 0.6 s brings it to 1.6, past the limit of 1.5.
  StepSeconds(1.0);
  EXPECT_TRUE(e->damaged());
  StepSeconds(0.6);
  EXPECT_FALSE(e->damaged());
  EXPECT_EQ(e->damage_cnt(), 2);
}

TEST_F(GiantTest, WatchesAFlyingBulletWithTheHeadOnlyThenTurnsTheBodyToThePlayer) {
  // Puts the player about 21 degrees off the z axis. A body still facing along that axis would
  // score only 0.94 in the last check, below the 0.99 it asks for.
  player_->set_position({30, 0, 0});
  game::EnemyController* e = Make("TallGiant", {0, 0, 80});
  const Vector3 f0 = e->transform()->forward();
  GameObject* bullet = engine().CreateGameObject("Bullet");
  bullet->transform()->set_position({0, 8, 100});
  stage_controller_->SetNewerBullet(bullet->transform());
  Step(30);
  EXPECT_LT(Vector3::Distance(e->transform()->forward(), f0), 1e-4f);
  const Vector3 to_bullet = (bullet->transform()->position() - e->head()->position()).normalized();
  // A dot product of 0.95 allows the head to be about 18 degrees off; the body check below allows
  // about 8.
  EXPECT_GT(Vector3::Dot(e->head()->forward(), to_bullet), 0.95f);
  Destroy(bullet);
  Step(60);
  Vector3 to_player = player_->position() - e->transform()->position();
  // The body turns about the vertical only, so the height difference is removed before the
  // directions are compared.
  to_player.y = 0;
  EXPECT_GT(Vector3::Dot(e->transform()->forward(), to_player.normalized()), 0.99f);
}

TEST_F(GiantTest, ThrowerWaitsFourSecondsInTheRockAreaAndItsRockCostsOneHit) {
  Transform* area = engine().CreateGameObject("RockArea")->transform();
  area->set_position({0, 0, 70});
  game::EnemyController* e = Make("TallGiant", {0, 0, 75}, true, area);
  EXPECT_EQ(e->walk_number(), 0);
  StepSeconds(1.0);
  const float z = e->transform()->position().z;
  EXPECT_NEAR(z, 75.0f, 1e-4f);  // inside the area it stands still
  StepSeconds(3.1);
  EXPECT_TRUE(e->throw_ready());
  ASSERT_TRUE(StepUntilTrue([&] { return e->rock() != nullptr; }, 120));
  EXPECT_TRUE(e->rock()->IsChildOf(*e->transform()->Find(kRightHand)));
  Transform* rock = e->rock();
  ASSERT_TRUE(StepUntilTrue([&] { return e->rock() == nullptr; }, 120));
  EXPECT_FALSE(e->throw_ready());
  EXPECT_FALSE(rock->IsChildOf(*e->transform()));
  EXPECT_FLOAT_EQ(rock->local_scale().x, 0.6f);
  auto* rc = rock->GetComponent<game::RockController>();
  ASSERT_TRUE(rc->shooting());
  EXPECT_EQ(add_damage_, 0);
  ASSERT_TRUE(StepUntilTrue([&] { return !rock->game_object()->active_self(); }, 600));
  EXPECT_EQ(add_damage_, 1);
  StepSeconds(1.0);
  EXPECT_EQ(add_damage_, 1);
}

TEST_F(GiantTest, ThrowerHitMidThrowDropsTheRockAsFallingDebris) {
  Transform* area = engine().CreateGameObject("RockArea")->transform();
  area->set_position({0, 0, 70});
  game::EnemyController* e = Make("TallGiant", {0, 0, 75}, true, area);
  ASSERT_TRUE(StepUntilTrue([&] { return e->rock() != nullptr; }, 600));
  Transform* rock = e->rock();
  Shoot(e, "spine.002");
  EXPECT_EQ(e->rock(), nullptr);
  EXPECT_FALSE(e->throw_ready());
  EXPECT_FALSE(rock->IsChildOf(*e->transform()));
  EXPECT_FALSE(rock->GetComponent<game::RockController>()->enabled());
  EXPECT_FALSE(rock->Find("Rot/Dammy")->game_object()->active_self());
  Transform* debris = rock->Find("Rot/Debris");
  ASSERT_TRUE(debris->game_object()->active_self());
  const float y0 = debris->GetChild(0)->position().y;
  for (Transform* piece : debris->children()) {
    EXPECT_TRUE(piece->CompareTag("Untagged"));
    EXPECT_FALSE(piece->GetComponent<Rigidbody>()->is_kinematic());
  }
  StepSeconds(2.0);  // the throw's release event comes and finds no rock
  EXPECT_LT(debris->GetChild(0)->position().y, y0 - 1.0f);
  EXPECT_EQ(add_damage_, 0);
  EXPECT_EQ(e->rock(), nullptr);
}

}  // namespace
