// Ray casts: nearest hit, what the hit names, layers and masks, triggers, compound bodies.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "tests/support/PhysicsRecorder.h"
#include "tests/support/SceneFixture.h"

using namespace engine;
using testing_support::BodyKind;
using testing_support::MakeBox;
using testing_support::MakeSphere;

namespace {

// Casts rays, nearly always from the origin along +z, at boxes and spheres placed on that line,
// and checks which collider is reported and at what distance. The expected distance is the
// target's centre minus its half-depth. Targets are told apart by layer, trigger flag or owning
// body, so each test changes one filter and watches the nearest hit switch. Apart from one frame
// in the last test, no steps are run, so queries must pick up scene changes by themselves.
class PhysicsRaycastTest : public testing_support::SceneFixture {};

// Nothing with physics has been created here, so queries must cope with an empty engine and return
// false or an empty list.
TEST_F(PhysicsRaycastTest, NoWorldMeansNoHit) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1})).empty());
}

TEST_F(PhysicsRaycastTest, ReportsTheNearestHitWithPointNormalDistanceAndOwners) {
  // Made before the nearer sphere, so a result in creation order would fail the nearest-first
  // checks.
  GameObject* far = MakeBox(engine(), "Far", {0, 0, 20}, {2, 2, 2}, BodyKind::None);
  GameObject* near = MakeSphere(engine(), "Near", {0, 0, 10}, 1.0f, BodyKind::Kinematic);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), near->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody.get(), near->GetComponent<Rigidbody>());
  EXPECT_EQ(hit.transform.get(), near->transform());
  // The sphere's centre is at 10 and its radius is 1, so the ray enters at 9. The normal points
  // back towards the ray.
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // Limited length stops short; unlimited reaches the box; RaycastAll lists both, nearest first.
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 8.5f));
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 9.5f));
  auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider.get(), near->GetComponent<Collider>());
  EXPECT_EQ(all[1].collider.get(), far->GetComponent<Collider>());
  // A collider without a rigid body is still hit, but names no body.
  EXPECT_EQ(all[1].rigidbody.get(), nullptr);
  EXPECT_NEAR(all[1].distance, 19.0f, 1e-3f);

  // A ray that starts inside the sphere does not report it.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), far->GetComponent<Collider>());
}

TEST_F(PhysicsRaycastTest, LayerMasksAndTheDefaultMask) {
  struct Case {
    int layer;
    int mask;
    bool hit;
  };
  const Case cases[] = {
      {0, Physics::DEFAULT_RAYCAST_LAYERS, true},
      {2, Physics::DEFAULT_RAYCAST_LAYERS, false},  // "Ignore Raycast"
      {2, Physics::ALL_LAYERS, true},
      {8, 1 << 8, true},
      {8, 1 << 9, false},
      {31, Physics::DEFAULT_RAYCAST_LAYERS, true},
  };
  GameObject* target = MakeBox(engine(), "T", {0, 0, 5}, {1, 1, 1}, BodyKind::None);
  for (const Case& c : cases) {
    // The layer changes on a live collider with no step before the cast, so the filter must use
    // the current layer.
    target->set_layer(c.layer);
    EXPECT_EQ(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), Physics::INFINITE_DISTANCE, c.mask), c.hit)
        << "layer " << c.layer << " mask " << c.mask;
  }
}

TEST_F(PhysicsRaycastTest, TriggersAreHitUnlessTheQueryIgnoresThem) {
  GameObject* zone = MakeBox(engine(), "Zone", {0, 0, 3}, {1, 1, 1}, BodyKind::None, true);
  GameObject* wall = MakeBox(engine(), "Wall", {0, 0, 6}, {1, 1, 1}, BodyKind::None);
  RaycastHit hit;
  // The zone's near face is at 2.5 and the wall's at 5.5, so the reported collider tells whether
  // triggers counted.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), zone->GetComponent<Collider>());
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::INFINITE_DISTANCE,
                               Physics::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider.get(), wall->GetComponent<Collider>());
  // Changes the default for queries that do not say how to treat triggers; the next cast has the
  // same arguments as the first one but now passes through the zone.
  Physics::set_queries_hit_triggers(false);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), wall->GetComponent<Collider>());
}

TEST_F(PhysicsRaycastTest, ChildCollidersOfABodyAreHitByTheirOwnLayer) {
  GameObject* body = engine().CreateGameObject("Body");
  body->transform()->set_position({0, 0, 10});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->set_is_kinematic(true);
  GameObject* front = MakeBox(engine(), "Front", {0, 0, 9}, {1, 1, 1}, BodyKind::None, false, body->transform());
  GameObject* back = MakeBox(engine(), "Back", {0, 0, 11}, {1, 1, 1}, BodyKind::None, false, body->transform());
  // Only the child changes layer. The mask is tested against each collider's own object, so the
  // front box is skipped while the back one, on the same body, is still hit.
  front->set_layer(2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), back->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody.get(), rb);
  // The hit names the body's transform, not that of the child box that was struck.
  EXPECT_EQ(hit.transform.get(), body->transform());
  // The back box is centred at 11 with half-depth 0.5. The body's origin at 10 plays no part.
  EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, Physics::INFINITE_DISTANCE, Physics::ALL_LAYERS));
  EXPECT_EQ(hit.collider.get(), front->GetComponent<Collider>());
  EXPECT_EQ(front->GetComponent<Collider>()->attached_rigidbody(), rb);
}

TEST_F(PhysicsRaycastTest, SeesTransformChangesAndDestroysOfThisFrame) {
  GameObject* wall = MakeBox(engine(), "Wall", {0, 0, 5}, {1, 1, 1}, BodyKind::None);
  GameObject* mover = MakeBox(engine(), "Mover", {10, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  // Lets the physics world take in the first poses, so the casts below show whether later changes
  // reach it.
  Step();
  mover->transform()->set_position({0, 0, 3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), mover->GetComponent<Collider>());
  Destroy(mover);
  // Cast straight after the destroy with no step in between; the mover must already be gone.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.get(), wall->GetComponent<Collider>());
  wall->transform()->set_local_scale({1, 1, 4});  // now reaches back to z = 3
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

}  // namespace
