// Kinematic rigs: kinematic bodies joined by joints (directly or through other bodies) never
// touch each other, so an animated skeleton's overlapping parts cost no contact work; anything
// outside the rig, or a rig part that is not kinematic, still touches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/CharacterJoint.h"
#include "tests/support/PhysicsRecorder.h"
#include "tests/support/SceneFixture.h"

using namespace engine;
using testing_support::BodyKind;
using testing_support::ContactRecorder;
using testing_support::FixedSteps;
using testing_support::MakeBox;

namespace {

struct RigCase {
  const char* label;
  bool joint_ab;          // B jointed to A
  bool joint_bc;          // C jointed to B
  bool enable_collision;  // the joints ask for collisions between their bodies
  BodyKind c_kind;
  bool contact;  // whether A and C (overlapping from the start) report a first contact
};

class KinematicRig : public testing_support::SceneFixture, public ::testing::WithParamInterface<RigCase> {};

// A, B, C in a chain; C overlaps A but is not A's joint neighbour.
TEST_P(KinematicRig, OverlapOfNonNeighbours) {
  const RigCase& c = GetParam();
  GameObject* a = MakeBox(engine(), "A", {0, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  GameObject* b = MakeBox(engine(), "B", {0, 0, 2}, {1, 1, 1}, BodyKind::Kinematic);
  GameObject* cc = MakeBox(engine(), "C", {0, 0, 0.6f}, {1, 1, 1}, c.c_kind);
  if (auto* rb = cc->GetComponent<Rigidbody>(); !rb->is_kinematic()) rb->set_use_gravity(false);
  auto join = [&](GameObject* from, GameObject* to) {
    auto* j = from->AddComponent<CharacterJoint>();
    j->set_connected_body(to->GetComponent<Rigidbody>());
    j->set_enable_collision(c.enable_collision);
  };
  if (c.joint_ab) join(b, a);
  if (c.joint_bc) join(cc, b);
  auto* on_a = a->AddComponent<ContactRecorder>();
  auto* on_c = cc->AddComponent<ContactRecorder>();
  FixedSteps(engine(), 5);
  auto heard = [](const ContactRecorder* r, const char* name) {
    return std::count(r->events.begin(), r->events.end(), std::string("Collision:") + name);
  };
  EXPECT_EQ(heard(on_a, "C"), c.contact ? 1 : 0);
  EXPECT_EQ(heard(on_c, "A"), c.contact ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KinematicRig,
                         ::testing::Values(RigCase{"ChainOfKinematics", true, true, false, BodyKind::Kinematic, false},
                                           RigCase{"NoJoints", false, false, false, BodyKind::Kinematic, true},
                                           RigCase{"ChainBroken", true, false, false, BodyKind::Kinematic, true},
                                           RigCase{"JointsThatCollide", true, true, true, BodyKind::Kinematic, true},
                                           RigCase{"DynamicPartOfTheChain", true, true, false, BodyKind::Dynamic,
                                                   true}),
                         [](const ::testing::TestParamInfo<RigCase>& i) { return std::string(i.param.label); });

}  // namespace
