// One-shot particle bursts (hits, blood, explosions) and the trail behind an arrow.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameTypes.h"
#include "game/combat/EffectBurst.h"
#include "game/combat/MotionTrail.h"
#include "game/combat/PartsController.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Spawns small JSON effects and a real giant prefab, switches them on, and checks the particle
// objects they leave in the scene. The static helpers build the JSON text: one makes an emitter,
// the other wraps emitters in a hidden object named Fx, so a test must activate it and step once
// before a burst appears. Bursts are then found by scanning the whole scene, since they may live
// apart from the effect that started them. The trail test uses no burst and reads the sampled
// points and mesh directly.
class EffectBurstTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    game::RegisterCombatTypes(engine().types());
    game::RegisterPresentTypes(engine().types());
  }

  // `extra` is pasted in front of the "emitters" key, so a non-empty value must end with a comma
  // and a space, as in "keepSizeFrom": -1 followed by ", ".
  static std::string Effect(const std::string& emitters, const std::string& extra = "") {
    return R"({"name": "Fx", "active": false, "components": [{"type": "EffectBurst", )" + extra + R"("emitters": [)" +
           emitters + "]}]}";
  }
  // The mesh and material come first because an emitter without either is rejected; `fields` needs
  // no leading comma, as one is added when it is not empty.
  static std::string Group(const std::string& fields) {
    return R"({"mesh": "Primitives/Sphere", "material": "Prefabs/Effects/Materials/Hot")" +
           (fields.empty() ? "" : ", " + fields) + "}";
  }
  // The live particles of every burst in the scene.
  std::vector<game::EffectParticles*> Live() {
    std::vector<game::EffectParticles*> out;
    for (GameObject* root : engine().roots())
      for (auto* p : root->GetComponentsInChildren<game::EffectParticles>())
        if (!p->game_object()->destroy_pending()) out.push_back(p);
    return out;
  }
};

TEST_F(EffectBurstTest, BadFieldsFailTheLoadNamingTheFieldAndTheKey) {
  struct Case {
    std::string emitters, extra, message;
  } cases[] = {
      {Group(R"("count": 257)"), "", "\"count\": must lie in [0, 256], got 257"},
      {Group(R"("count": -1)"), "", "\"count\": must lie in [0, 256], got -1"},
      {Group(R"("lifetime": [2, 1])"), "", "\"lifetime\": the first number must not exceed the second"},
      {Group(R"("lifetime": [0, 1])"), "", "\"lifetime\" must lie in [0.01, 600], got 0"},
      {Group(R"("spread": 200)"), "", "\"spread\" must lie in [0, 180], got 200"},
      {Group(R"("speed": 3)"), "", "\"speed\" must be an array of two numbers, got integer"},
      {Group(R"("align": "sideways")"), "", "\"align\": expected \"none\", \"motion\" or \"camera\""},
      {Group(R"("colour": [1, 0, 0])"), "", "\"colour\": unknown key"},
      {R"({"material": "Prefabs/Effects/Materials/Hot"})", "", "an emitter needs a \"mesh\""},
      {R"({"mesh": "Primitives/Sphere"})", "", "an emitter needs a \"material\""},
      {R"({"mesh": "Primitives/Sphere", "material": "Prefabs/Effects/Materials/Missing"})", "", "\"material\":"},
      {"3", "", "element 0: an emitter must be a JSON object, got integer"},
      {Group(""), R"("after": "vanish", )", "field \"after\": expected \"deactivate\", \"destroy\" or \"keep\""},
      {Group(""), R"("keepSizeFrom": -1, )", "field \"keepSizeFrom\": must be 0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emitters + " " + c.extra);
    // Without this, errors logged by an earlier case could satisfy the checks below.
    log().Clear();
    EXPECT_EQ(Spawn(Effect(c.emitters, c.extra)), nullptr);
    // A rejected field must fail the whole spawn, and the log must name the resource, the
    // component and the exact complaint.
    EXPECT_TRUE(log().Contains(LogLevel::Error, "test.json")) << log().Dump();
    EXPECT_TRUE(log().Contains(LogLevel::Error, "component \"EffectBurst\"")) << log().Dump();
    EXPECT_TRUE(log().Contains(LogLevel::Error, c.message)) << log().Dump();
  }
}

TEST_F(EffectBurstTest, EachShowingPlaysOnceAndTheParticlesOutliveTheEffect) {
  GameObject* fx = Spawn(Effect(Group(R"("count": 5, "lifetime": [0.5, 0.5], "speed": [1, 2])")));
  ASSERT_NE(fx, nullptr) << log().Dump();
  Step();
  EXPECT_TRUE(Live().empty());  // nothing until it is shown
  fx->SetActive(true);
  Step();
  EXPECT_FALSE(fx->active_self());  // back to hidden, ready to be shown again
  ASSERT_EQ(Live().size(), 1u);
  EXPECT_EQ(Live()[0]->game_object()->GetComponentsInChildren<MeshRenderer>().size(), 5u);
  fx->SetActive(true);
  Step();
  // The first burst lasts 0.5 s and is still running, so a second showing adds its own particle
  // object and does not restart the first.
  EXPECT_EQ(Live().size(), 2u);
  Destroy(fx);
  Step(40);  // about 0.67 s: the particles have run their course without their effect
  EXPECT_TRUE(Live().empty());
}

// The particles live for 5 s, far longer than the test runs, so their disappearance can only come
// from destroying the barrel.
TEST_F(EffectBurstTest, TheParticlesEndWithWhatHoldsTheEffectAndKeepTheirWorldSize) {
  GameObject* barrel = Spawn(R"({"name": "Barrel", "scale": [2, 2, 2], "children": [{"name": "Fx", "active": false,
      "components": [{"type": "EffectBurst", "emitters": [)" +
                             Group(R"("count": 2, "lifetime": [5, 5], "size": [0.5, 0.5])") + "]}]}]}");
  ASSERT_NE(barrel, nullptr) << log().Dump();
  barrel->transform()->Find("Fx")->game_object()->SetActive(true);
  Step();
  ASSERT_EQ(Live().size(), 1u);
  // The barrel is scaled by 2, yet a size of 0.5 must stay 0.5 in the world and not become 1.
  for (Transform* p : Live()[0]->transform()->children()) EXPECT_NEAR(p->lossy_scale().x, 0.5f, 1e-5f);
  Destroy(barrel);
  Step();
  EXPECT_TRUE(Live().empty());  // a stage torn down takes its scorch marks with it
}

TEST_F(EffectBurstTest, StartsAtItsAnchorAndLeavesTheGamesRandomDrawsAlone) {
  GameObject* fx = Spawn(R"({"name": "Root", "children": [
      {"name": "Part", "position": [3, 4, 5], "rotation": [0, 90, 0]},
      {"name": "Fx", "active": false, "components": [{"type": "EffectBurst", "anchor": "Part",
       "anchorOffset": [0, 0, 2], "emitters": [)" +
                         Group(R"("count": 3, "lifetime": [1, 1])") + "]}]}]}");
  ASSERT_NE(fx, nullptr) << log().Dump();
  // This is a copy of the generator's state. Drawing from the copy and from the engine at the end
  // gives equal numbers only if the burst took no draw from the engine's generator in between.
  RandomState before = engine().random();
  fx->transform()->Find("Fx")->game_object()->SetActive(true);
  Step();
  ASSERT_EQ(Live().size(), 1u);
  // The part is turned 90 degrees about y, so the offset (0, 0, 2) points along +x: (3, 4, 5) +
  // (2, 0, 0) = (5, 4, 5).
  for (Transform* p : Live()[0]->transform()->children()) EXPECT_LT(Vector3::Distance(p->position(), {5, 4, 5}), 1e-4f);
  EXPECT_EQ(engine().random().NextU32(), before.NextU32());
}

TEST_F(EffectBurstTest, ADelayedGroupShowsOnlyOnceItsDelayHasPassed) {
  GameObject* fx = Spawn(Effect(Group(R"("count": 2, "lifetime": [0.3, 0.3], "delay": 0.2)")));
  ASSERT_NE(fx, nullptr) << log().Dump();
  fx->SetActive(true);
  Step();
  ASSERT_EQ(Live().size(), 1u);
  // Indexes the first live burst without a check, so call it only while one exists; the burst
  // object is there during the delay, but has no renderers to count yet.
  auto shown = [&] { return Live()[0]->game_object()->GetComponentsInChildren<MeshRenderer>().size(); };
  EXPECT_EQ(shown(), 0u);
  // 11 frames so far, about 0.18 s, which is just short of the delay.
  Step(10);
  EXPECT_EQ(shown(), 0u);
  Step(4);  // past 0.2 s
  EXPECT_EQ(shown(), 2u);
  // The lifetime counts from the end of the delay: 0.2 + 0.3 = 0.5 s, and 35 frames are about 0.58
  // s.
  Step(20);  // past 0.5 s: over
  EXPECT_TRUE(Live().empty());
}

TEST_F(EffectBurstTest, AFarBurstGrowsWithItsDistanceUpToThreeTimes) {
  struct Case {
    float from, distance, scale;
  } cases[] = {{0, 500, 1}, {40, 20, 1}, {40, 40, 1}, {40, 100, 2.5f}, {40, 200, 3}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(game::EffectBurst::DistanceScale(c.from, c.distance), c.scale) << c.from << " " << c.distance;
}

TEST_F(EffectBurstTest, EveryPartOfAGiantBleedsWhereItIsCut) {
  GameObject* giant = SpawnResource("Prefabs/Enemies/TallGiant");
  ASSERT_NE(giant, nullptr) << log().Dump();
  Step();
  int parts = 0;
  for (auto* part : giant->GetComponentsInChildren<game::PartsController>()) {
    SCOPED_TRACE(part->name());
    ++parts;
    const Collider* c = part->GetComponent<Collider>();
    ASSERT_NE(c, nullptr);
    // The collider's centre is local to the part, so it is converted to world space, and before
    // the cut can change anything.
    const Vector3 middle = part->transform()->TransformPoint(c->center());
    part->CutThisParts(Vector3::zero());
    Step();
    auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_LT(Vector3::Distance(live[0]->transform()->position(), middle), 1e-3f);
    const std::size_t expected = part->name() == "spine.005" ? 56u : 23u;
    EXPECT_EQ(live[0]->particles.size(), expected);
    // Clears this part's blood so that the next cut again finds exactly one burst.
    for (auto* p : live) Destroy(p->game_object());
    Step();
  }
  // Ties the number of parts to the prefab: a part added without its own child under Effects, or
  // the reverse, fails here.
  EXPECT_EQ(parts, static_cast<int>(giant->transform()->Find("Effects")->child_count()));
}

TEST_F(EffectBurstTest, ATrailFollowsItsTargetAndForgetsWhatIsOlderThanItsLength) {
  GameObject* root = Spawn(R"({"name": "Arrow", "scale": [5, 5, 5], "children": [{"name": "Body"},
      {"name": "Trail", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "DynamicLine"},
       {"type": "MotionTrail", "target": "Body", "length": 0.2, "interval": 0.04, "width": 0.5}]}]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  auto* trail = root->transform()->Find("Trail")->GetComponent<game::MotionTrail>();
  for (int f = 0; f < 30; ++f) {
    // Moves 0.2 units a frame, ending at z = 5.8 on the last of the 30 frames.
    root->transform()->set_position({0, 0, 0.2f * static_cast<float>(f)});
    Step();
  }
  const auto& pts = trail->points();
  ASSERT_GE(pts.size(), 2u);
  EXPECT_NEAR(pts.back().z, 0.2f * 29, 1e-4f);
  // 0.2 s is 12 frames, or 2.4 units; with one frame of slack the oldest point must lie beyond
  // about z = 3.2.
  EXPECT_GT(pts.front().z, 0.2f * 29 - 0.2f * 60 * 0.2f - 0.2f - 1e-3f);  // no sample older than 0.2 s
  const Mesh* m = root->transform()->Find("Trail")->GetComponent<MeshFilter>()->mesh();
  ASSERT_NE(m, nullptr);
  // Each segment between neighbouring points has four vertices of its own, so 5 points would give
  // 16.
  EXPECT_EQ(m->vertices.size(), (pts.size() - 1) * 4);

  log().Clear();
  EXPECT_EQ(Spawn(R"({"name": "T", "components": [{"type": "MotionTrail", "width": 0}]})"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "field \"width\": must be greater than 0")) << log().Dump();
}

}  // namespace
