// Bodies in hierarchies: compound shapes from child colliders, pose write-back under moving
// parents, teleports, kinematic pushes, joints, and physics components loaded from templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "tests/support/PhysicsRecorder.h"
#include "tests/support/SceneFixture.h"

using namespace engine;
using testing_support::BodyKind;
using testing_support::FixedSteps;
using testing_support::MakeBox;
using testing_support::MakeSphere;

namespace {

// Runs bodies that share a transform hierarchy and checks who owns each collider, where the poses
// end up and how many objects and constraints the Bullet world holds. Tests build objects through
// the helpers, change parents, transforms or kinematic state, run fixed steps, then compare world
// positions with hand-worked values. The small behaviour moves a carrier or pusher by a constant
// amount each fixed step. Joint tests share a two-link chain under a kinematic anchor, and the
// last test loads a similar setup from a JSON template.
class Slider : public Behaviour {
 public:
  Vector3 step;
  // Moves in the parent's space once per fixed step, so the distance depends only on the step
  // count: 60 steps of 0.05 give 3 units.
  void FixedUpdate() override { transform()->set_local_position(transform()->local_position() + step); }
};

class PhysicsHierarchyTest : public testing_support::SceneFixture {
 protected:
  // Adds the physics module if the engine does not have one yet, so a test may ask for counts at
  // any point.
  PhysicsWorld& world() { return engine().GetOrAddModule<PhysicsWorld>(); }
  // The box is 1 thick and centred at -0.5, which puts its top face at y = 0. Resting heights
  // below are therefore half-heights. It has no rigid body but still counts as one Bullet object.
  GameObject* Ground() { return MakeBox(engine(), "Ground", {0, -0.5f, 0}, {40, 1, 40}, BodyKind::None); }
};

TEST_F(PhysicsHierarchyTest, ChildCollidersMakeOneBodyWithAMassWeightedCentre) {
  Ground();
  GameObject* body = engine().CreateGameObject("Body");
  body->transform()->set_position({0, 3, 0});
  // Box positions are world positions even when a parent is passed: y = 3 puts the box level with
  // the body, not 3 above it.
  GameObject* big = MakeBox(engine(), "Big", {-1, 3, 0}, {2, 2, 2}, BodyKind::None, false, body->transform());
  GameObject* small = MakeBox(engine(), "Small", {1, 3, 0}, {1, 1, 1}, BodyKind::None, false, body->transform());
  auto* rb = body->AddComponent<Rigidbody>();  // added after its colliders: it takes them in
  EXPECT_EQ(big->GetComponent<Collider>()->attached_rigidbody(), rb);
  EXPECT_EQ(small->GetComponent<Collider>()->attached_rigidbody(), rb);
  EXPECT_EQ(world().bullet_object_count(), 2u);  // ground + one body
  // Mass follows volume, 8 for the big box and 1 for the small one, so the centre is at -7 / 9 ≈
  // -0.78. That lies above the big box's base (x from -2 to 0), which is why the body lands
  // without tipping over.
  EXPECT_NEAR(rb->world_center_of_mass().x, (-1.0f * 8 + 1.0f * 1) / 9, 1e-3f);
  // Three seconds: enough to drop 2 units, settle and fall asleep, which is checked below.
  FixedSteps(engine(), 150);
  // Rests on the big box's bottom face; children keep their places on the body.
  EXPECT_NEAR(body->transform()->position().y, 1.0f, 0.02f);
  EXPECT_LT(Quaternion::Angle(body->transform()->rotation(), Quaternion::identity()), 1.0f);
  EXPECT_NEAR(small->transform()->position().y, 1.0f, 0.03f);
  EXPECT_TRUE(rb->IsSleeping());

  // Removing a child collider reshapes the body: it now rests on the small box.
  big->SetActive(false);
  EXPECT_EQ(small->GetComponent<Collider>()->attached_rigidbody(), rb);
  // The body was asleep, and a sleeping body is not simulated, so it is woken to make it drop onto
  // the small box.
  rb->WakeUp();
  FixedSteps(engine(), 150);
  EXPECT_NEAR(small->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsHierarchyTest, ReparentedCollidersChangeOwner) {
  GameObject* body = MakeSphere(engine(), "Body", {0, 5, 0}, 0.5f, BodyKind::Kinematic);
  GameObject* loose = MakeBox(engine(), "Loose", {3, 5, 0}, {1, 1, 1}, BodyKind::None);
  FixedSteps(engine(), 1);
  EXPECT_EQ(loose->GetComponent<Collider>()->attached_rigidbody(), nullptr);
  loose->transform()->SetParent(body->transform());
  // The new owner is checked after a step has run with the changed parent.
  FixedSteps(engine(), 1);
  EXPECT_EQ(loose->GetComponent<Collider>()->attached_rigidbody(), body->GetComponent<Rigidbody>());
  // The box has become part of the body's compound shape, so the two earlier objects are now one.
  EXPECT_EQ(world().bullet_object_count(), 1u);
  // It moves with its new body.
  body->transform()->set_position({0, 20, 0});
  RaycastHit hit;
  // Cast without a step in between, so the query itself must see the move. The box kept its offset
  // of 3 along x and is now centred at y = 20, with its lower face at 19.5.
  ASSERT_TRUE(Physics::Raycast(Ray({3, 0, 0}, {0, 1, 0}), hit));
  EXPECT_NEAR(hit.point.y, 19.5f, 1e-3f);
  loose->transform()->SetParent(nullptr);
  FixedSteps(engine(), 1);
  EXPECT_EQ(loose->GetComponent<Collider>()->attached_rigidbody(), nullptr);
  // Without a body above it, the box is an object of its own again.
  EXPECT_EQ(world().bullet_object_count(), 2u);
}

TEST_F(PhysicsHierarchyTest, DynamicBodyKeepsItsWorldPoseWhileItsParentMoves) {
  GameObject* parent = engine().CreateGameObject("Carrier");
  GameObject* floating = MakeSphere(engine(), "Floating", {0, 10, 0}, 0.5f, BodyKind::Dynamic, false);
  floating->transform()->SetParent(parent->transform());
  floating->GetComponent<Rigidbody>()->set_use_gravity(false);
  GameObject* falling = MakeSphere(engine(), "Falling", {5, 10, 0}, 0.5f, BodyKind::Dynamic);
  falling->transform()->SetParent(parent->transform());
  // This step runs before the carrier starts moving; with the 25 below, the falling sphere has 26
  // steps, or 0.52 s, of fall.
  FixedSteps(engine(), 1);
  parent->AddComponent<Slider>()->step = {1, 0, 0};
  FixedSteps(engine(), 25);
  EXPECT_NEAR(parent->transform()->position().x, 25.0f, 1e-4f);
  EXPECT_NEAR(floating->transform()->position().x, 0.0f, 1e-3f);
  // The world position stays at 0 while the parent reaches 25, so the local position has to be
  // rewritten to -25. Otherwise the sphere would ride along with its parent.
  EXPECT_NEAR(floating->transform()->local_position().x, -25.0f, 1e-3f);
  EXPECT_NEAR(falling->transform()->position().x, 5.0f, 1e-3f);
  // The formula gives a drop of about 1.33. Adding up velocity step by step drops slightly
  // further, about 1.38, which the tolerance allows for.
  EXPECT_NEAR(falling->transform()->position().y, 10.0f - 0.5f * 9.81f * 0.52f * 0.52f, 0.1f);
}

TEST_F(PhysicsHierarchyTest, DynamicChildOfAKinematicBodyFallsAwayFromIt) {
  GameObject* holder = MakeBox(engine(), "Holder", {0, 5, 0}, {1, 1, 1}, BodyKind::Kinematic);
  GameObject* part = MakeSphere(engine(), "Part", {0, 3, 0}, 0.3f, BodyKind::Dynamic);
  part->transform()->SetParent(holder->transform());
  // A collider belongs to the nearest body, here the one on its own object, and not to the
  // kinematic body above it.
  EXPECT_EQ(part->GetComponent<Collider>()->attached_rigidbody(), part->GetComponent<Rigidbody>());
  FixedSteps(engine(), 20);
  EXPECT_NEAR(holder->transform()->position().y, 5.0f, 1e-5f);
  // After 0.4 s the part has fallen about 0.8 from y = 3. If it were held by its parent it would
  // still be at 3.
  EXPECT_LT(part->transform()->position().y, 2.5f);
}

TEST_F(PhysicsHierarchyTest, SettingADynamicBodysTransformTeleportsIt) {
  GameObject* ball = MakeSphere(engine(), "Ball", {0, 0, 0}, 0.5f, BodyKind::Dynamic);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->set_use_gravity(false);
  rb->set_velocity({1, 0, 0});
  FixedSteps(engine(), 5);
  // Replaces the whole position, including the 0.1 already travelled along x, but leaves the
  // velocity alone.
  ball->transform()->set_position({0, 0, 50});
  FixedSteps(engine(), 5);
  EXPECT_NEAR(ball->transform()->position().z, 50.0f, 1e-4f);
  // Only the five steps after the teleport count: 5 × 0.02 × 1 = 0.1. A value of 0.2 would mean
  // the old x had survived.
  EXPECT_NEAR(ball->transform()->position().x, 0.1f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsHierarchyTest, MovingKinematicBodyPushesDynamicOnes) {
  Ground();
  GameObject* crate = MakeBox(engine(), "Crate", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
  GameObject* pusher = MakeBox(engine(), "Pusher", {-2, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
  pusher->AddComponent<Slider>()->step = {0.05f, 0, 0};
  FixedSteps(engine(), 60);  // the pusher travels 3 units
  EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-4f);
  // The pusher ends at x = 1 with its front face at 1.5, so a crate of half-width 0.5 must be at
  // about 2. The limit leaves a little room for contact overlap.
  EXPECT_GT(crate->transform()->position().x, 1.9f);
  // Nothing sets this velocity; it is worked out from how far the transform moved in a step.
  EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->velocity().x, 2.5f, 1e-3f);  // 0.05 per 0.02 s
}

// A kinematic anchor, a capsule hanging from it on a character joint, a second on a hinge.
struct Chain {
  GameObject* anchor;
  GameObject* upper;
  GameObject* lower;
};

// The anchor's lower face, the upper link's transform and the point one unit below it all fall on
// joint points, so both joints are satisfied from the start and nothing snaps into place on the
// first step.
Chain MakeChain(Engine& e) {
  Chain c;
  c.anchor = MakeBox(e, "Anchor", {0, 10, 0}, {0.5f, 0.5f, 0.5f}, BodyKind::Kinematic);
  auto link = [&](const char* name, float top) {
    GameObject* go = e.CreateGameObject(name);
    go->transform()->set_position({0, top, 0});  // the transform sits at the joint, the capsule below it
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->set_radius(0.2f);
    cap->set_height(1.0f);
    // With height 1 and the centre half a unit down, the capsule runs from the transform to
    // exactly one unit below it.
    cap->set_center({0, -0.5f, 0});
    go->AddComponent<Rigidbody>();
    return go;
  };
  // The anchor's lower face is at 10 - 0.25 = 9.75; the upper capsule then ends at 8.75, where the
  // lower link begins.
  c.upper = link("Upper", 9.75f);
  c.lower = link("Lower", 8.75f);
  auto* cj = c.upper->AddComponent<CharacterJoint>();
  // Twist is measured about this axis, which points down along the capsule.
  cj->set_axis({0, -1, 0});
  cj->set_connected_body(c.anchor->GetComponent<Rigidbody>());
  auto* hinge = c.lower->AddComponent<HingeJoint>();
  // Turning about z lets the lower link swing in the x-y plane only.
  hinge->set_axis({0, 0, 1});
  hinge->SetLimits(true, -90, 90);
  hinge->set_connected_body(c.upper->GetComponent<Rigidbody>());
  return c;
}

TEST_F(PhysicsHierarchyTest, JointedLinksHangTogether) {
  Chain c = MakeChain(engine());
  // The x part swings the hinge. The z part is across what the hinge allows, so it has to pass
  // through the upper link to the character joint.
  c.lower->GetComponent<Rigidbody>()->set_velocity({3, 0, 1});
  FixedSteps(engine(), 150);
  EXPECT_EQ(world().bullet_constraint_count(), 2u);
  // Each joint point stays where both of its bodies put it.
  Vector3 upper_top = c.upper->transform()->position();
  // One unit down is the capsule's lower end, which must meet the lower link's transform.
  Vector3 upper_bottom = c.upper->transform()->TransformPoint({0, -1, 0});
  Vector3 lower_top = c.lower->transform()->position();
  EXPECT_LT(Vector3::Distance(upper_top, {0, 9.75f, 0}), 0.05f);
  EXPECT_LT(Vector3::Distance(upper_bottom, lower_top), 0.05f);
  EXPECT_LT(c.lower->transform()->TransformPoint({0, -1, 0}).y, 9.0f);

  // A body leaving the world takes its joints out; they return with it.
  c.upper->GetComponent<Rigidbody>()->set_enabled(false);
  // The upper link takes part in both joints, owning one and being the connected body of the
  // other, so both go.
  EXPECT_EQ(world().bullet_constraint_count(), 0u);
  c.upper->GetComponent<Rigidbody>()->set_enabled(true);
  FixedSteps(engine(), 1);
  EXPECT_EQ(world().bullet_constraint_count(), 2u);

  // A destroyed connected body breaks the joint for good: the lower link falls free.
  Destroy(c.upper);
  FixedSteps(engine(), 50);
  EXPECT_EQ(world().bullet_constraint_count(), 0u);
  // A joint that never had a connected body holds to the world, as in the twist test. One that
  // lost its body must not fall back to that, or the link would stay near 8.75.
  EXPECT_LT(c.lower->transform()->position().y, 5.0f);
}

TEST_F(PhysicsHierarchyTest, CharacterJointTwistStaysWithinItsUnevenLimits) {
  // 6 radians per second is about 344° per second, so 1.2 s is enough to reach either limit.
  // Spinning both ways shows limits that are swapped or have the wrong sign.
  for (float spin : {6.0f, -6.0f}) {
    GameObject* go = engine().CreateGameObject("Twister");
    go->AddComponent<BoxCollider>()->set_size({1, 0.3f, 0.3f});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->set_use_gravity(false);
    auto* joint = go->AddComponent<CharacterJoint>();  // to the world
    joint->set_axis({1, 0, 0});
    joint->SetLimits(-20, 70, 20, 20);
    rb->set_angular_velocity({spin, 0, 0});
    float lo = 0, hi = 0;
    for (int i = 0; i < 60; ++i) {
      FixedSteps(engine(), 1);
      Quaternion q = go->transform()->rotation();
      // Holds for a rotation about x, the joint's axis: at 70°, x = sin 35° and w = cos 35°, so
      // atan2 gives 35° and doubling it gives 70°.
      float twist = 2.0f * std::atan2(q.x, q.w) * Mathf::RAD2DEG;
      // The box can bounce back from the limit, so the extremes are gathered at every step and not
      // read at the end.
      lo = std::min(lo, twist);
      hi = std::max(hi, twist);
    }
    if (spin > 0) {
      EXPECT_NEAR(hi, 70.0f, 8.0f);
    } else {
      EXPECT_NEAR(lo, -20.0f, 5.0f);
    }
    Destroy(go);
    // Runs a frame after the destroy, before the next box is built in the same place.
    Step();
  }
}

TEST_F(PhysicsHierarchyTest, JointsAreInertBetweenKinematicBodiesAndHoldWhenOneGoesLimp) {
  Chain c = MakeChain(engine());
  // The anchor is kinematic already, so now both joints link only kinematic bodies.
  for (GameObject* go : {c.upper, c.lower}) go->GetComponent<Rigidbody>()->set_is_kinematic(true);
  // Animated while kinematic: the joints do not fight the transforms.
  c.lower->transform()->set_position({2, 8.75f, 0});
  FixedSteps(engine(), 10);
  // Compared exactly: the pose breaks the hinge by 2 units, and even a small pull from it would
  // show.
  EXPECT_EQ(c.lower->transform()->position(), Vector3(2, 8.75f, 0));
  // Put back at the joint point before going dynamic, so the hinge starts out satisfied.
  c.lower->transform()->set_position({0, 8.75f, 0});
  c.lower->GetComponent<Rigidbody>()->set_is_kinematic(false);
  FixedSteps(engine(), 100);
  EXPECT_LT(Vector3::Distance(c.lower->transform()->position(), {0, 8.75f, 0}), 0.05f);
}

TEST_F(PhysicsHierarchyTest, TemplatesCarryPhysicsFields) {
  GameObject* root = Spawn(R"({"name":"Doll","children":[
      {"name":"Pelvis","position":[0,5,0],"components":[
        {"type":"Rigidbody","mass":3,"isKinematic":true,"useGravity":false,"drag":0.5,"angularDrag":0.1,"constraints":2},
        {"type":"BoxCollider","size":[0.4,0.3,0.2],"center":[0,0.1,0],"isTrigger":false}],
       "children":[{"name":"Leg","position":[0,-0.2,0],"components":[
        {"type":"Rigidbody","mass":1.5},
        {"type":"CapsuleCollider","radius":0.1,"height":0.8,"direction":1,"center":[0,-0.4,0]},
        {"type":"CharacterJoint","connectedBody":"Pelvis","anchor":[0,0,0],"axis":[0,-1,0],"swingAxis":[1,0,0],
         "lowTwistLimit":-10,"highTwistLimit":10,"swing1Limit":30,"swing2Limit":20}]}]},
      {"name":"Zone","components":[{"type":"SphereCollider","radius":2,"isTrigger":true,"enabled":false}]}]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  auto* pelvis = root->transform()->Find("Pelvis")->game_object()->GetComponent<Rigidbody>();
  EXPECT_EQ(pelvis->mass(), 3.0f);
  EXPECT_TRUE(pelvis->is_kinematic());
  EXPECT_FALSE(pelvis->use_gravity());
  EXPECT_EQ(pelvis->drag(), 0.5f);
  EXPECT_EQ(pelvis->constraints(), FreezePositionX);
  auto* box = root->transform()->Find("Pelvis")->game_object()->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size(), Vector3(0.4f, 0.3f, 0.2f));
  EXPECT_EQ(box->center(), Vector3(0, 0.1f, 0));
  GameObject* leg = root->transform()->Find("Pelvis/Leg")->game_object();
  auto* cap = leg->GetComponent<CapsuleCollider>();
  EXPECT_EQ(cap->radius(), 0.1f);
  EXPECT_EQ(cap->height(), 0.8f);
  EXPECT_EQ(cap->direction(), 1);
  auto* joint = leg->GetComponent<CharacterJoint>();
  // The template names the connected body by its object; loading has to turn that name into the
  // rigid body component.
  EXPECT_EQ(joint->connected_body().get(), pelvis);
  EXPECT_EQ(joint->swing1_limit(), 30.0f);
  auto* zone = root->transform()->Find("Zone")->game_object()->GetComponent<SphereCollider>();
  EXPECT_TRUE(zone->is_trigger());
  EXPECT_FALSE(zone->enabled());
  EXPECT_EQ(zone->radius(), 2.0f);

  // The leg hangs from the kinematic pelvis.
  FixedSteps(engine(), 100);
  EXPECT_EQ(world().bullet_constraint_count(), 1u);
  // The pelvis is at 5 and the leg 0.2 below it. Without a working joint the leg would fall far
  // away in these two seconds.
  EXPECT_LT(Vector3::Distance(leg->transform()->position(), {0, 4.8f, 0}), 0.05f);

  // A clone carries the same fields and its joint connects to the clone's own pelvis.
  GameObject* copy = Instantiate(*root).get();
  ASSERT_NE(copy, nullptr);
  auto* copy_joint = copy->transform()->Find("Pelvis/Leg")->game_object()->GetComponent<CharacterJoint>();
  // The reference must be moved to the matching object inside the copy; a plainly copied one would
  // tie the new leg to the original pelvis.
  EXPECT_EQ(copy_joint->connected_body().get(),
            copy->transform()->Find("Pelvis")->game_object()->GetComponent<Rigidbody>());
  EXPECT_EQ(copy->transform()->Find("Pelvis")->game_object()->GetComponent<Rigidbody>()->mass(), 3.0f);
}

}  // namespace
