// Forces, impulses and explosions: the velocity each leaves on a body, and kinematic switching.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "tests/support/PhysicsRecorder.h"
#include "tests/support/SceneFixture.h"

using namespace engine;
using testing_support::BodyKind;
using testing_support::FixedSteps;
using testing_support::MakeSphere;

namespace {

// Checks the velocity a push leaves on a rigid body, by reading it straight after the call or
// after a counted number of fixed steps. Most tests take a gravity-free sphere from the shared
// helper and change one property, so the expected number can be worked out by hand. The kinematic
// and inactive cases build their own object because they also follow its transform. A fixed step
// lasts 0.02 s, and the expected values depend on that.
class PhysicsForceTest : public testing_support::SceneFixture {
 protected:
  // A free-floating sphere of the given mass (no gravity, no drag).
  Rigidbody* Floating(Vector3 at, float mass) {
    GameObject* go = MakeSphere(engine(), "Ball", at, 0.5f, BodyKind::Dynamic);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->set_mass(mass);
    rb->set_use_gravity(false);
    rb->set_angular_drag(0);
    return rb;
  }
};

TEST_F(PhysicsForceTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    bool needs_step;  // forces and accelerations act during the next step
    float expected_vx;
  };
  // Must equal the engine's fixed step. Force gives 10 / 2 × 0.02 = 0.1, while Acceleration
  // ignores the mass and gives 10 × 0.02 = 0.2.
  const float dt = 0.02f;
  const Case cases[] = {
      {ForceMode::Impulse, 2.0f, false, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 2.0f, false, 10.0f},
      {ForceMode::Force, 2.0f, true, 10.0f / 2.0f * dt},
      {ForceMode::Acceleration, 2.0f, true, 10.0f * dt},
  };
  float x = 0;
  for (const Case& c : cases) {
    // Earlier spheres stay in the scene, so each case starts 5 units further along to keep them
    // from touching.
    Rigidbody* rb = Floating({x += 5, 0, 0}, c.mass);
    rb->AddForce({10, 0, 0}, c.mode);
    // Impulse and VelocityChange must show before any step runs; the other two modes are first
    // checked after one.
    if (!c.needs_step) {
      EXPECT_NEAR(rb->velocity().x, c.expected_vx, 1e-4f) << static_cast<int>(c.mode);
    }
    FixedSteps(engine(), 1);
    EXPECT_NEAR(rb->velocity().x, c.expected_vx, 1e-4f) << static_cast<int>(c.mode);
    // A force that was not cleared would act again here and give 0.2 instead of 0.1.
    FixedSteps(engine(), 1);  // forces last one step only
    EXPECT_NEAR(rb->velocity().x, c.expected_vx, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(PhysicsForceTest, ExplosionFallsOffLinearlyToTheRadiusAndTheModifierTiltsItUp) {
  struct Case {
    float distance;
    float radius;
    float upwards;
    float expected_speed;  // impulse 100 on mass 1, × (1 - distance / radius)
  };
  const Case cases[] = {
      {1.0f, 4.0f, 0.0f, 75.0f},   {2.0f, 4.0f, 0.0f, 50.0f},
      {3.0f, 4.0f, 0.0f, 25.0f},   {5.0f, 4.0f, 0.0f, 0.0f},  // beyond the radius
      {50.0f, 0.0f, 0.0f, 100.0f},                            // radius 0: full strength at any distance
      {2.0f, 4.0f, 2.0f, 50.0f},                              // same strength, tilted up 45°
  };
  float z = 0;
  for (const Case& c : cases) {
    // No step runs in this test, so the spheres stay where they were made; the gap keeps the cases
    // apart.
    z += 200;
    Rigidbody* rb = Floating({c.distance, 0, z}, 1.0f);
    rb->AddExplosionForce(100.0f, {0, 0, z}, c.radius, c.upwards, ForceMode::Impulse);
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.magnitude(), c.expected_speed, 1e-3f) << c.distance << "/" << c.radius;
    // Beyond the radius the speed is zero, and dividing by it would give no direction.
    if (c.expected_speed > 0) {
      // For distance 2 and modifier 2 this is 2 / √8 ≈ 0.707. The strength still comes from the
      // real distance: measured from the lowered origin, 2.83 away, it would be about 29 and not
      // 50.
      float up = c.upwards / std::sqrt(c.upwards * c.upwards + c.distance * c.distance);
      EXPECT_NEAR(v.y / v.magnitude(), up, 1e-4f);
      EXPECT_GT(v.x, 0.0f);
    }
  }
}

TEST_F(PhysicsForceTest, ExplosionUsesTheCentreOfMassOfTheColliders) {
  // The body's transform sits at the explosion; its collider (and so its mass) is 2 units away.
  GameObject* go = engine().CreateGameObject("Offset");
  auto* sphere = go->AddComponent<SphereCollider>();
  sphere->set_center({2, 0, 0});
  auto* rb = go->AddComponent<Rigidbody>();
  rb->set_use_gravity(false);
  EXPECT_NEAR(rb->world_center_of_mass().x, 2.0f, 1e-4f);
  // The centre of mass is 2 of 4 units away, so half the impulse arrives. Measured from the
  // transform, the distance would be 0.
  rb->AddExplosionForce(100.0f, {0, 0, 0}, 4.0f, 0.0f, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().x, 50.0f, 1e-3f);
  // The push passes through the centre of mass, so it must not cause any spin.
  EXPECT_NEAR(rb->angular_velocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(PhysicsForceTest, KinematicBodiesIgnoreForcesUntilMadeDynamic) {
  GameObject* go = MakeSphere(engine(), "Part", {0, 5, 0}, 0.5f, BodyKind::Kinematic);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->AddForce({0, 0, 100}, ForceMode::Impulse);
  FixedSteps(engine(), 5);
  EXPECT_NEAR(go->transform()->position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(go->transform()->position().z, 0.0f, 1e-5f);

  // Going limp and being pushed in the same call sequence, as a struck body part does.
  go->transform()->set_position({0, 6, 0});
  rb->set_is_kinematic(false);
  rb->AddForce({0, 0, 10}, ForceMode::Impulse);
  // Exactly this push counts: had the earlier impulse been stored while kinematic, z would read
  // 110.
  EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);
  FixedSteps(engine(), 1);
  EXPECT_NEAR(go->transform()->position().z, 0.2f, 1e-3f);
  EXPECT_LT(go->transform()->position().y, 6.0f);  // falls from where the transform was
  EXPECT_GT(go->transform()->position().y, 5.9f);

  // The body still moves at about 10 units per second, so any velocity left acting would carry it
  // a full unit in five steps.
  rb->set_is_kinematic(true);
  Vector3 held = go->transform()->position();
  FixedSteps(engine(), 5);
  EXPECT_EQ(go->transform()->position(), held);
}

TEST_F(PhysicsForceTest, GravityDragAndFrozenAxes) {
  Physics::set_gravity({0, -10, 0});
  Rigidbody* rb = Floating({0, 0, 0}, 1.0f);
  rb->set_use_gravity(true);
  FixedSteps(engine(), 10);
  EXPECT_NEAR(rb->velocity().y, -2.0f, 1e-3f);  // g × 0.2 s

  Rigidbody* dragged = Floating({10, 0, 0}, 1.0f);
  dragged->set_drag(5.0f);
  dragged->set_velocity({10, 0, 0});
  FixedSteps(engine(), 1);
  // Drag divides the velocity: 10 / 1.1 ≈ 9.091. Multiplying by 1 - 0.1 would give 9.0 and fail.
  EXPECT_NEAR(dragged->velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-3f);

  Rigidbody* frozen = Floating({20, 0, 0}, 1.0f);
  frozen->set_constraints(FreezePositionY | FreezeRotation);
  frozen->set_use_gravity(true);
  // The push lands one unit above the centre, so it would turn the sphere about x if rotation were
  // not frozen. Z is left free and keeps the whole impulse.
  frozen->AddForceAtPosition({0, 0, 10}, {20, 1, 0}, ForceMode::Impulse);
  FixedSteps(engine(), 5);
  EXPECT_NEAR(frozen->transform()->position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(frozen->angular_velocity().magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR(frozen->velocity().z, 10.0f, 1e-3f);
}

TEST_F(PhysicsForceTest, VelocitySetOnAnInactiveBodyAppliesWhenItEnters) {
  GameObject* go = MakeSphere(engine(), "Late", {0, 0, 0}, 0.5f, BodyKind::Dynamic);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->set_use_gravity(false);
  go->SetActive(false);
  // The velocity is set while the object is inactive, so it has to be kept until activation. Fifty
  // steps are one second, hence 3 units.
  rb->set_velocity({0, 0, 3});
  EXPECT_EQ(rb->velocity(), Vector3(0, 0, 3));
  go->SetActive(true);
  FixedSteps(engine(), 50);
  EXPECT_NEAR(go->transform()->position().z, 3.0f, 1e-3f);
}

}  // namespace
