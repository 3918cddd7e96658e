// First-contact callbacks: once per touching pair, to both sides, for every kind of body pair,
// swept kinematic moves, and liveness during dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "tests/support/PhysicsRecorder.h"
#include "tests/support/SceneFixture.h"

using namespace engine;
using testing_support::BodyKind;
using testing_support::ContactRecorder;
using testing_support::FixedSteps;
using testing_support::MakeBox;
using testing_support::MakeSphere;

namespace {

// Moves its object by `step` every fixed step (a kinematic mover, like a bullet in flight).
class Mover : public Behaviour {
 public:
  // A displacement per fixed step, not a velocity: 0.1 on x covers 4 units in 40 steps.
  Vector3 step;
  void FixedUpdate() override { transform()->set_position(transform()->position() + step); }
};

class PhysicsContactTest : public testing_support::SceneFixture {
 protected:
  PhysicsWorld& world() { return engine().GetOrAddModule<PhysicsWorld>(); }
};

// One pairing of body kinds and trigger flags. BodyKind::None is a collider without a Rigidbody,
// which the labels call static.
struct PairCase {
  const char* label;
  BodyKind mover_kind;
  bool mover_trigger;
  BodyKind target_kind;
  bool target_trigger;
};

class PairKinds : public PhysicsContactTest, public ::testing::WithParamInterface<PairCase> {};

// A mover slides through (or into) a target over many steps: each side hears about it exactly once.
TEST_P(PairKinds, EnterOnceOnBothSides) {
  const PairCase& c = GetParam();
  // Sizes are full extents, so two unit boxes touch when their centres are 1 apart. The mover
  // starts at x -3, and at 0.1 per step it reaches the target after about 20 of the 40 steps, then
  // spends the rest overlapping it, where a repeated enter would show up.
  GameObject* target = MakeBox(engine(), "Target", {0, 0, 0}, {1, 1, 1}, c.target_kind, c.target_trigger);
  GameObject* mover = MakeBox(engine(), "Mover", {-3, 0, 0}, {1, 1, 1}, c.mover_kind, c.mover_trigger);
  // A dynamic mover is driven by velocity and left to the solver; the others have their position
  // set by Mover. Gravity is off so that the mover does not drop out of line before it arrives.
  if (auto* rb = mover->GetComponent<Rigidbody>(); rb && !rb->isKinematic()) {
    rb->set_useGravity(false);
    rb->set_velocity({5, 0, 0});
  } else {
    mover->AddComponent<Mover>()->step = {0.1f, 0, 0};
  }
  // A dynamic target would otherwise fall out of the mover's path.
  if (auto* rb = target->GetComponent<Rigidbody>(); rb && !rb->isKinematic()) rb->set_useGravity(false);
  auto* on_target = target->AddComponent<ContactRecorder>();
  auto* on_mover = mover->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 40);
  // One trigger in the pair is enough to turn the message into a trigger one for both sides.
  bool trigger = c.mover_trigger || c.target_trigger;
  std::string kind = trigger ? "Trigger:" : "Collision:";
  // Comparing the whole list checks the kind, the other object's name and that there was exactly
  // one event.
  EXPECT_EQ(on_mover->events, std::vector<std::string>{kind + "Target"}) << c.label;
  EXPECT_EQ(on_target->events, std::vector<std::string>{kind + "Mover"}) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PairKinds,
    ::testing::Values(PairCase{"kinematic vs kinematic", BodyKind::Kinematic, false, BodyKind::Kinematic, false},
                      PairCase{"kinematic vs static", BodyKind::Kinematic, false, BodyKind::None, false},
                      PairCase{"kinematic vs dynamic", BodyKind::Kinematic, false, BodyKind::Dynamic, false},
                      PairCase{"dynamic vs static", BodyKind::Dynamic, false, BodyKind::None, false},
                      PairCase{"dynamic vs static trigger", BodyKind::Dynamic, false, BodyKind::None, true},
                      PairCase{"kinematic vs static trigger", BodyKind::Kinematic, false, BodyKind::None, true},
                      PairCase{"kinematic trigger vs kinematic", BodyKind::Kinematic, true, BodyKind::Kinematic, false},
                      PairCase{"kinematic trigger vs static", BodyKind::Kinematic, true, BodyKind::None, false}),
    [](const auto& test_info) {
      // Test names may hold only letters, digits and underscores, so "kinematic vs static" becomes
      // kinematic_vs_static. Labels must stay distinct after this replacement.
      std::string s = test_info.param.label;
      // The cast matters because isalnum is undefined for negative char values.
      std::replace_if(
          s.begin(), s.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return s;
    });

TEST_F(PhysicsContactTest, StaticCollidersNeverTouchEachOther) {
  GameObject* a = MakeBox(engine(), "A", {0, 0, 0}, {1, 1, 1}, BodyKind::None);
  // The boxes overlap by half a unit from the start, and B is a trigger, so neither kind of
  // message may come from a pair without a body.
  MakeBox(engine(), "B", {0.5f, 0, 0}, {1, 1, 1}, BodyKind::None, true);
  auto* rec = a->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 5);
  EXPECT_TRUE(rec->events.empty());
}

TEST_F(PhysicsContactTest, LandingReportsNormalPointAndImpactVelocity) {
  // The ground's top face is at y 0 and the box's bottom face starts at 1.5, which gives the fall
  // height used below.
  GameObject* ground = MakeBox(engine(), "Ground", {0, -0.5f, 0}, {20, 1, 20}, BodyKind::None);
  GameObject* box = MakeBox(engine(), "Box", {0, 2, 0}, {1, 1, 1}, BodyKind::Dynamic);
  auto* on_box = box->AddComponent<ContactRecorder>();
  auto* on_ground = ground->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 100);
  // Asserted, not just expected, because the checks below read the last recorded collision.
  ASSERT_EQ(on_box->events, std::vector<std::string>{"Collision:Ground"});
  ASSERT_EQ(on_ground->events, std::vector<std::string>{"Collision:Box"});
  const Collision& c = on_box->last;
  EXPECT_EQ(c.collider.get(), ground->GetComponent<Collider>());
  // The ground has no Rigidbody, so this is null and the transform is the collider's own object.
  EXPECT_EQ(c.rigidbody.get(), nullptr);
  EXPECT_EQ(c.transform.get(), ground->transform());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_GT(c.contacts[0].normal.y, 0.99f);  // from the ground toward the box
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.08f);
  // Fell 1.5 units: about sqrt(2 g h) = 5.4 units/s, the ground seen rising toward the box.
  EXPECT_NEAR(c.relativeVelocity.y, 5.4f, 0.4f);
  // Each side gets the contact from its own point of view: normal and relative velocity change
  // sign between the two listeners.
  EXPECT_LT(on_ground->last.contacts[0].normal.y, -0.99f);
  EXPECT_EQ(on_ground->last.rigidbody.get(), box->GetComponent<Rigidbody>());
  EXPECT_NEAR(on_ground->last.relativeVelocity.y, -5.4f, 0.4f);
  // Resting on the ground keeps the pair touching: no second enter while it sleeps or jitters.
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsContactTest, DeliveredToEveryBehaviourOnBothObjectsAndToTheBodyOfAChildCollider) {
  GameObject* ground = MakeBox(engine(), "Ground", {0, -0.5f, 0}, {20, 1, 20}, BodyKind::None);
  // Body has a Rigidbody but no collider of its own; its only shape comes from the child Foot.
  GameObject* body = engine().CreateGameObject("Body");
  body->transform()->set_position({0, 1, 0});
  body->AddComponent<Rigidbody>();
  GameObject* foot =
      MakeBox(engine(), "Foot", {0, 0.6f, 0}, {0.5f, 0.2f, 0.5f}, BodyKind::None, false, body->transform());
  auto* on_body = body->AddComponent<ContactRecorder>();
  auto* on_foot1 = foot->AddComponent<ContactRecorder>();
  auto* on_foot2 = foot->AddComponent<ContactRecorder>();
  auto* on_ground1 = ground->AddComponent<ContactRecorder>();
  auto* on_ground2 = ground->AddComponent<ContactRecorder>();
  on_ground2->set_enabled(false);  // disabled behaviours hear contacts too
  FixedSteps(engine(), 60);
  // All three hear about the ground: the body that owns the shape and both recorders on the child
  // that carries it.
  for (auto* r : {on_body, on_foot1, on_foot2}) EXPECT_EQ(r->events, std::vector<std::string>{"Collision:Ground"});
  for (auto* r : {on_ground1, on_ground2}) EXPECT_EQ(r->events, std::vector<std::string>{"Collision:Foot"});
  // The event names the collider's object, Foot, while rigidbody and transform belong to the body
  // that Foot is attached to.
  EXPECT_EQ(on_ground1->last.rigidbody.get(), body->GetComponent<Rigidbody>());
  EXPECT_EQ(on_ground1->last.transform.get(), body->transform());
}

TEST_F(PhysicsContactTest, FastKinematicBodyReportsTheFirstColliderAlongItsPath) {
  // A bullet moving 5 units per step: two thin walls lie inside one step's path.
  GameObject* wall1 = MakeBox(engine(), "Wall1", {0, 0, 2}, {4, 4, 0.05f}, BodyKind::None);
  GameObject* wall2 = MakeBox(engine(), "Wall2", {0, 0, 3}, {4, 4, 0.05f}, BodyKind::Kinematic);
  GameObject* bullet = MakeSphere(engine(), "Bullet", {0, 0, -1}, 0.1f, BodyKind::Kinematic);
  // The first step goes from z -1 to 4, beyond both walls, so a check at the end position alone
  // would find neither. Later steps start past the walls and meet nothing.
  bullet->AddComponent<Mover>()->step = {0, 0, 5};
  auto* on_bullet = bullet->AddComponent<ContactRecorder>();
  auto* on_wall1 = wall1->AddComponent<ContactRecorder>();
  auto* on_wall2 = wall2->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 3);
  EXPECT_EQ(on_bullet->events, std::vector<std::string>{"Collision:Wall1"});
  EXPECT_EQ(on_wall1->events, std::vector<std::string>{"Collision:Bullet"});
  // Wall2 is on the same path but behind Wall1, and only the nearest hit is reported.
  EXPECT_TRUE(on_wall2->events.empty());
  ASSERT_FALSE(on_bullet->last.contacts.empty());
  // The near face of Wall1: centre 2 minus half the thickness, 0.025.
  EXPECT_NEAR(on_bullet->last.contacts[0].point.z, 1.975f, 0.05f);
  EXPECT_LT(on_bullet->last.contacts[0].normal.z, -0.9f);  // the wall faces back at the bullet
}

TEST_F(PhysicsContactTest, FastKinematicTriggerIsSweptToo) {
  GameObject* wall = MakeBox(engine(), "Wall", {0, 0, 2}, {4, 4, 0.05f}, BodyKind::None);
  GameObject* probe = MakeSphere(engine(), "Probe", {0, 0, -1}, 0.1f, BodyKind::Kinematic, true);
  // The same jump from z -1 to 4 as the solid bullet makes, so the wall can hear of it only
  // through the sweep.
  probe->AddComponent<Mover>()->step = {0, 0, 5};
  auto* on_wall = wall->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 3);
  EXPECT_EQ(on_wall->events, std::vector<std::string>{"Trigger:Probe"});
}

// Records into a vector owned by the test, so destroyed recorders can be checked afterwards.
std::vector<std::string>* g_heard = nullptr;
// Logs "listener<other", so "C<D" means that C was told about D.
class NamedListener : public Behaviour {
 public:
  bool destroy_other = false;
  void OnCollisionEnter(const Collision& c) override {
    // The entry is written before any Destroy, so a listener that kills the other side is still on
    // record. The null check covers callbacks that arrive when no test is collecting.
    if (g_heard) g_heard->push_back(gameObject()->name() + "<" + c.gameObject->name());
    if (destroy_other) Destroy(c.gameObject.get());
  }
};

// A destroyed object counts as absent at once: its pairs report nothing, to either side.
TEST_F(PhysicsContactTest, ObjectDestroyedBeforeTheStepMakesNoContacts) {
  std::vector<std::string> heard;
  // Points at a local vector, so it has to be cleared before the test returns.
  g_heard = &heard;
  GameObject* a = MakeBox(engine(), "A", {0, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  // At 0.9 apart the unit boxes overlap by 0.1 and would make contact in the first step if A were
  // still counted.
  GameObject* b = MakeBox(engine(), "B", {0.9f, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  a->AddComponent<NamedListener>();
  b->AddComponent<NamedListener>();
  Destroy(a);  // takes effect at the end of this frame, after its fixed step
  FixedSteps(engine(), 3);
  g_heard = nullptr;
  EXPECT_TRUE(heard.empty()) << heard.front();
}

TEST_F(PhysicsContactTest, CallbackThatDestroysTheOtherSideStopsDeliveryToIt) {
  std::vector<std::string> heard;
  g_heard = &heard;
  GameObject* c = MakeBox(engine(), "C", {0, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  GameObject* d = MakeBox(engine(), "D", {0.9f, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  // Both sides are armed, so the outcome is one entry whichever side is told first.
  c->AddComponent<NamedListener>()->destroy_other = true;
  d->AddComponent<NamedListener>()->destroy_other = true;
  FixedSteps(engine(), 3);
  g_heard = nullptr;
  // One side (Bullet's order decides which) hears it and destroys the other, which hears nothing.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0] == "C<D" || heard[0] == "D<C") << heard[0];
}

TEST_F(PhysicsContactTest, DisablingRemovesFromTheWorldAndEnablingTouchesAnew) {
  GameObject* a = MakeBox(engine(), "A", {0, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  // The boxes overlap throughout and neither moves, so every further event must come from
  // switching a component off and on.
  GameObject* b = MakeBox(engine(), "B", {0.9f, 0, 0}, {1, 1, 1}, BodyKind::None);
  auto* on_b = b->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 2);
  EXPECT_EQ(on_b->events.size(), 1u);
  EXPECT_EQ(world().bullet_object_count(), 2u);

  // Without its shape A no longer touches B, which ends the pair; enabling it again counts as a
  // new first contact and brings the total to 2.
  a->GetComponent<BoxCollider>()->set_enabled(false);
  FixedSteps(engine(), 2);
  EXPECT_EQ(world().bullet_object_count(), 2u);  // the body stays, shapeless
  a->GetComponent<BoxCollider>()->set_enabled(true);
  FixedSteps(engine(), 2);
  EXPECT_EQ(on_b->events.size(), 2u);

  a->GetComponent<Rigidbody>()->set_enabled(false);  // the collider becomes static: no pair
  FixedSteps(engine(), 2);
  EXPECT_EQ(on_b->events.size(), 2u);
  // With its body back A is kinematic again, so the overlap with static B is reported as a third
  // enter.
  a->GetComponent<Rigidbody>()->set_enabled(true);
  FixedSteps(engine(), 2);
  EXPECT_EQ(on_b->events.size(), 3u);

  a->SetActive(false);
  // Checked with no step in between: deactivating removes the body at once, and SetActive(true)
  // below puts it back just as directly.
  EXPECT_EQ(world().bullet_object_count(), 1u);
  Destroy(b);
  // Destroy takes effect at the end of a frame, so B's collider needs this step before the count
  // can reach 0.
  FixedSteps(engine(), 1);
  EXPECT_EQ(world().bullet_object_count(), 0u);
  a->SetActive(true);
  EXPECT_EQ(world().bullet_object_count(), 1u);
}

TEST_F(PhysicsContactTest, LayerCollisionMatrixLetsLayersPassThrough) {
  GameObject* floor = MakeBox(engine(), "Floor", {0, -0.5f, 0}, {10, 1, 10}, BodyKind::None);
  floor->set_layer(9);
  GameObject* ghost = MakeBox(engine(), "Ghost", {0, 1, 0}, {1, 1, 1}, BodyKind::Dynamic);
  ghost->set_layer(8);
  // Starts at y 10 so that it is still above the floor when its layer changes, and off to the side
  // so that it stays clear of Ghost.
  GameObject* solid = MakeBox(engine(), "Solid", {3, 10, 0}, {1, 1, 1}, BodyKind::Dynamic);
  solid->set_layer(8);
  Physics::IgnoreLayerCollision(8, 9);
  // Asked with the layers swapped, since the setting holds for the pair in either order.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  auto* on_floor = floor->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 20);
  solid->set_layer(0);  // a layer change applies from the next step
  FixedSteps(engine(), 150);
  // Well below the floor's underside at y -1, so Ghost fell right through.
  EXPECT_LT(ghost->transform()->position().y, -3.0f);
  EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);
  // Ghost is missing from the log: an ignored layer pair gives no callback as well as no collision
  // response.
  EXPECT_EQ(on_floor->events, std::vector<std::string>{"Collision:Solid"});
}

}  // namespace
