/*
 * Maps twist and swing limits onto Bullet's cone-twist constraint. FrameRotation fixes the joint
 * axes, BuildConstraint passes half the twist range as a symmetric limit, and ConnectedFrameOffset
 * supplies the middle of that range, so both must order low and high alike. A new swing axis
 * re-anchors because it turns the frame; new limits only rebuild the constraint.
 */
#include "engine/physics/CharacterJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

void CharacterJoint::Describe(TypeBuilder<CharacterJoint>& b) {
  b.Field("swingAxis", &CharacterJoint::swing_axis_)
      .Field("lowTwistLimit", &CharacterJoint::low_twist_limit_)
      .Field("highTwistLimit", &CharacterJoint::high_twist_limit_)
      .Field("swing1Limit", &CharacterJoint::swing1_limit_)
      .Field("swing2Limit", &CharacterJoint::swing2_limit_);
}

void CharacterJoint::set_swing_axis(Vector3 a) {
  swing_axis_ = a;
  Changed(true);
}

void CharacterJoint::SetLimits(float low_twist, float high_twist, float swing1, float swing2) {
  low_twist_limit_ = low_twist;
  high_twist_limit_ = high_twist;
  swing1_limit_ = swing1;
  swing2_limit_ = swing2;
  Changed(false);
}

Quaternion CharacterJoint::FrameRotation() const {
  Vector3 x = axis_.normalized();
  if (x.sqr_magnitude() == 0.0f) x = Vector3::right();
  Vector3 z = Vector3::ProjectOnPlane(swing_axis_, x).normalized();
  // A swing axis that is zero or parallel to x projects to nothing; up or forward, whichever is
  // not near x, then stands in.
  if (z.sqr_magnitude() == 0.0f)
    z = Vector3::ProjectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::forward(), x).normalized();
  return Quaternion::LookRotation(z, Vector3::Cross(z, x));
}

std::unique_ptr<btTypedConstraint> CharacterJoint::BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                                   const btTransform& frame_a,
                                                                   const btTransform& frame_b) const {
  auto c = std::make_unique<btConeTwistConstraint>(a, b, frame_a, frame_b);
  auto rad = [](float deg) { return std::clamp(std::fabs(deg), 0.0f, 177.0f) * Mathf::DEG2RAD; };
  float low = std::min(low_twist_limit_, high_twist_limit_);
  float high = std::max(low_twist_limit_, high_twist_limit_);
  // The default limits -20 and 70 give a half range of 45 here and a middle of 25 in
  // ConnectedFrameOffset.
  c->setLimit(rad(swing1_limit_), rad(swing2_limit_), rad(0.5f * (high - low)));
  return c;
}

Quaternion CharacterJoint::ConnectedFrameOffset() const {
  float low = std::min(low_twist_limit_, high_twist_limit_);
  float high = std::max(low_twist_limit_, high_twist_limit_);
  return Quaternion::AngleAxis(0.5f * (low + high), Vector3::right());
}

}  // namespace engine
