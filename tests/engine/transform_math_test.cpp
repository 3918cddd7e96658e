// Math conventions and the transform hierarchy.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Pins down the engine's maths conventions, its random draws and the parent/child transform maths
// against values worked out by hand. The MathTest cases need no scene, while the TransformTest
// cases build small hierarchies through the fixture's engine, set local or world values and read
// the other kind back. ExpectNear compares component by component within a tolerance, so rounding
// doesn't fail a check. The hierarchy walk is the exception and demands exact floats.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, LeftHandedRotationsAndEulerOrder) {
  // Positive yaw turns forward towards right; positive pitch turns forward down; positive roll
  // turns up towards left.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::up(), Vector3::left());
  // Order z, then x, then y: equal to applying the three single rotations in that order.
  Quaternion q = Quaternion::Euler(30, 40, 50);
  // In a quaternion product the right-hand factor acts first, so this applies the 50 roll, then
  // the 30 pitch, then the 40 yaw.
  Quaternion manual = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
  EXPECT_TRUE(q == manual);
}

TEST(MathTest, EulerAnglesRoundTripIntoZeroTo360) {
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
      {{0, 370, 0}, {0, 10, 0}},    {{45, 180, 0}, {45, 180, 0}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  // The angles that come back may differ from those put in, as -10 returns as 350 and 370 as 10,
  // so the rotation is compared as well as the numbers.
  for (const auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).euler_angles();
    ExpectNear(e, c.out, 1e-2f);
    EXPECT_TRUE(Quaternion::Euler(e) == Quaternion::Euler(c.in));
  }
  // Pitch beyond 90 folds into an equivalent rotation with the other two flipped.
  Vector3 folded = Quaternion::Euler(100, 0, 0).euler_angles();
  // Pitch 100 equals pitch 80 with yaw 180 and roll 180. Forward pitched by 80 is about (0, -0.98,
  // 0.17), and the half turn of yaw makes it (0, -0.98, -0.17), just where a pitch of 100 puts it.
  EXPECT_TRUE(Quaternion::Euler(folded) == Quaternion::Euler(100, 0, 0));
  EXPECT_NEAR(folded.x, 80.0f, 1e-2f);
}

TEST(MathTest, LookRotationSlerpAndClampedLerp) {
  // The direction isn't unit length, so the turned forward has to be compared with its normalized
  // form.
  Quaternion look = Quaternion::LookRotation({1, 0, 1});
  ExpectNear(look * Vector3::forward(), Vector3(1, 0, 1).normalized());
  ExpectNear(look * Vector3::up(), Vector3::up());
  // A zero vector gives no direction to look in, and the answer is the identity rotation.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.euler_angles().y, 45.0f, 1e-3f);
  // A factor of 2 is clamped to 1, so the slerp stops at its end rather than turning on to 180.
  EXPECT_TRUE(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 2.0f) ==
              Quaternion::Euler(0, 90, 0));
  // Vector slerp blends the lengths as well as the directions: halfway between lengths 1 and 3 is
  // 2, pointing 45 degrees between the two.
  ExpectNear(Vector3::Slerp(Vector3::forward(), Vector3::right() * 3.0f, 0.5f), Vector3(1, 0, 1).normalized() * 2.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
  // Without the clamp the line is followed past its end: 0 + 10 * 1.5 = 15.
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
  ExpectNear(Vector3::Lerp({0, 0, 0}, {2, 2, 2}, 3.0f), {2, 2, 2});
}

TEST(MathTest, RandomDrawsAreInRangeAndRepeatable) {
  Engine e;
  Random::InitState(7);
  std::vector<float> first;
  bool saw_top = false;
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(0, 9);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 9);
    int w = Random::RangeInclusive(0, 4);
    ASSERT_GE(w, 0);
    ASSERT_LE(w, 4);
    // The bounds checks would also pass if 4 never came up, so this records that the inclusive top
    // is really drawn.
    saw_top = saw_top || w == 4;
    float f = Random::Range(0.8f, 2.0f);
    ASSERT_GE(f, 0.8f);
    ASSERT_LE(f, 2.0f);
    if (i < 5) first.push_back(f);
  }
  EXPECT_TRUE(saw_top);
  // Equal bounds leave an empty half-open range, and the bound itself is returned.
  EXPECT_EQ(Random::Range(3, 3), 3);
  Random::InitState(7);
  for (int i = 0; i < 5; ++i) {
    // The two integer draws are thrown away but must be made, in the same order as above. They
    // take their share of the sequence, and without them the floats would not line up with the
    // recorded ones.
    Random::Range(0, 9);
    Random::RangeInclusive(0, 4);
    EXPECT_EQ(Random::Range(0.8f, 2.0f), first[static_cast<std::size_t>(i)]);
  }
}

class TransformTest : public testing_support::SceneFixture {};

TEST_F(TransformTest, WorldPoseThroughTheHierarchy) {
  GameObject* p = engine().CreateGameObject("P");
  GameObject* c = engine().CreateGameObject("C", p->transform());
  p->transform()->set_position({10, 0, 0});
  p->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
  p->transform()->set_local_scale({2, 2, 2});
  c->transform()->set_local_position({0, 0, 1});
  // The child's (0, 0, 1) is doubled by the parent's scale to (0, 0, 2), turned by the yaw to (2,
  // 0, 0), then moved by (10, 0, 0).
  ExpectNear(c->transform()->position(), {12, 0, 0});
  ExpectNear(c->transform()->forward(), Vector3::right());
  c->transform()->set_position({10, 4, 0});
  // The reverse path: the world offset from the parent is (0, 4, 0), which the yaw leaves alone
  // and the scale of 2 halves.
  ExpectNear(c->transform()->local_position(), {0, 2, 0});
  ExpectNear(p->transform()->InverseTransformPoint(c->transform()->position()), c->transform()->local_position());
  EXPECT_EQ(c->transform()->GetPath(), "P/C");
  EXPECT_EQ(c->transform()->root(), p->transform());
}

// rotation() and the one-walk pose are loops over the parents; physics and the giants' parts
// rely on them giving what the plain recursive definitions give, bit for bit, at any depth
// (the walks keep a fixed list of parents and fall back past it).
TEST_F(TransformTest, WorldRotationAndOneWalkPoseEqualTheRecursiveDefinitionsBitForBit) {
  std::vector<Transform*> chain;
  Transform* parent = nullptr;
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%d", i);
    Transform* t = engine().CreateGameObject(name, parent)->transform();
    const float f = static_cast<float>(i);
    // Position, rotation and scale vary with the index, so a skipped or swapped level would change
    // the result.
    t->set_local_position({0.3f * f, 1.0f - 0.07f * f, 0.11f * f - 0.5f});
    t->set_local_rotation(Quaternion::Euler(7.0f + 3.1f * f, 13.0f * f, -5.0f + 1.7f * f));
    t->set_local_scale({1.0f + 0.01f * f, 0.98f, 1.02f});
    chain.push_back(t);
    parent = t;
  }
  // A std::function rather than a plain lambda, because the body has to call itself by name.
  std::function<Quaternion(const Transform*)> rotation = [&](const Transform* t) {
    return t->parent() ? rotation(t->parent()) * t->local_rotation() : t->local_rotation();
  };
  // An object at depth d has d parents. The values take in the root with none, both sides of 32,
  // and the deepest link.
  for (int depth : {0, 1, 2, 30, 31, 32, 33, 39}) {
    SCOPED_TRACE(depth);
    const Transform* t = chain[static_cast<std::size_t>(depth)];
    const Quaternion want_q = rotation(t);
    const Vector3 want_p = t->parent() ? t->parent()->TransformPoint(t->local_position()) : t->local_position();
    const Quaternion q = t->rotation();
    // Compared with plain float equality on each component, as a different grouping of the same
    // products could round differently.
    EXPECT_TRUE(q.x == want_q.x && q.y == want_q.y && q.z == want_q.z && q.w == want_q.w);
    Vector3 p;
    Quaternion q2;
    t->GetPositionAndRotation(p, q2);
    EXPECT_TRUE(p.x == want_p.x && p.y == want_p.y && p.z == want_p.z);
    EXPECT_TRUE(q2.x == want_q.x && q2.y == want_q.y && q2.z == want_q.z && q2.w == want_q.w);
  }
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
  GameObject* p = engine().CreateGameObject("P");
  p->transform()->set_position({5, 0, 0});
  p->transform()->set_rotation(Quaternion::Euler(0, 180, 0));
  GameObject* a = engine().CreateGameObject("A");
  a->transform()->set_position({1, 2, 3});
  a->transform()->SetParent(p->transform(), true);
  ExpectNear(a->transform()->position(), {1, 2, 3});
  // The offset from the parent is (-4, 2, 3), and undoing the half turn of yaw flips x and z.
  ExpectNear(a->transform()->local_position(), {4, 2, -3});
  GameObject* b = engine().CreateGameObject("B");
  b->transform()->set_position({1, 2, 3});
  b->transform()->SetParent(p->transform(), false);
  ExpectNear(b->transform()->local_position(), {1, 2, 3});
  // Here the local values stay and the world pose moves: (1, 2, 3) turns to (-1, 2, -3), and
  // adding (5, 0, 0) gives (4, 2, -3).
  ExpectNear(b->transform()->position(), {4, 2, -3});
  // A cycle is refused.
  p->transform()->SetParent(a->transform());
  EXPECT_EQ(p->transform()->parent(), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "descendant"));
}

TEST_F(TransformTest, LocalEulerAnglesReadBackInZeroTo360AndLookAt) {
  GameObject* g = engine().CreateGameObject("G");
  g->transform()->set_local_euler_angles({-30, 0, 0});
  ExpectNear(g->transform()->local_euler_angles(), {330, 0, 0}, 1e-2f);
  // LookAt aims from the object's own position, so that is fixed before the target is given.
  g->transform()->set_position({0, 0, 0});
  g->transform()->LookAt(Vector3{0, 0, -5});
  ExpectNear(g->transform()->forward(), Vector3::back());
}

}  // namespace
