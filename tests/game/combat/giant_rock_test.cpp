// The thrown rock's flight on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/GameTypes.h"
#include "game/combat/RockController.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Throws the rock prefab between two points and steps the scene until the flight is over, counting
// what the throw costs. The AddDamage callback is attached before Init starts the flight, so a
// landing raises hits_ even when the throw has no length. The tests then read the outcome from
// that counter and from the rock's position and active state.
class GiantRockTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override { game::RegisterCombatTypes(engine().types()); }

  game::RockController* Launch(Vector3 from, Vector3 to) {
    GameObject* g = SpawnResource("Prefabs/Props/Rock");
    EXPECT_NE(g, nullptr) << log().Dump();
    g->transform()->set_position(from);
    auto* rc = g->GetComponent<game::RockController>();
    rc->AddDamage = [this] { ++hits_; };
    rc->Init(to);
    return rc;
  }

  int hits_ = 0;
};

TEST_F(GiantRockTest, FliesTheArcAndCostsOneHitWhenItsTimeIsUp) {
  const Vector3 from{0, 10, 48}, to{0, 2, 0};
  game::RockController* rc = Launch(from, to);
  const float t = rc->need_time();
  EXPECT_NEAR(t, Vector3::Distance(from, to) / rc->speed, 1e-5f);
  // Fixed steps of 0.02 s: half the flight is at the arc's top, above the straight line.
  const int half = static_cast<int>(std::lround(t / 2 / 0.02f));
  while (Time::fixed_time() < half * 0.02f - 1e-4f) Step();
  // The rock is launched before the first step, so fixed time over t is the fraction flown. Near
  // half, the line's y is about 6 and the rock must be above 12.
  const Vector3 line = Vector3::Lerp(from, to, Time::fixed_time() / t);
  EXPECT_GT(rc->transform()->position().y, line.y + 6.0f);
  EXPECT_EQ(hits_, 0);
  Step(static_cast<int>(t * 60) + 5);
  EXPECT_EQ(hits_, 1);
  EXPECT_FALSE(rc->game_object()->active_self());
  Step(60);
  EXPECT_EQ(hits_, 1);
}

TEST_F(GiantRockTest, AStoppedRockCostsNothingAndAZeroLengthThrowLandsAtOnce) {
  game::RockController* stopped = Launch({0, 10, 48}, {0, 2, 0});
  Step(20);
  stopped->set_enabled(false);  // what a bullet or the thrower's drop does
  Step(300);
  EXPECT_EQ(hits_, 0);

  // Equal ends give a distance and flight time of zero, so the position must not come out of a
  // division by that time.
  game::RockController* here = Launch({0, 2, 0}, {0, 2, 0});
  Step(2);
  EXPECT_EQ(hits_, 1);
  const Vector3 p = here->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
