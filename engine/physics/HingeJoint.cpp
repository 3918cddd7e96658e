/*
 * Builds a Bullet hinge from the joint's axis and optional limits. FrameRotation puts the axis on
 * z, and SetLimits asks for a rebuild without re-anchoring, so the rest pose that angles are
 * measured from is kept.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Mathf.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

void HingeJoint::Describe(TypeBuilder<HingeJoint>& b) {
  b.Field("useLimits", &HingeJoint::use_limits_)
      .Field("minLimit", &HingeJoint::min_limit_)
      .Field("maxLimit", &HingeJoint::max_limit_);
}

void HingeJoint::SetLimits(bool use, float min_degrees, float max_degrees) {
  use_limits_ = use;
  min_limit_ = min_degrees;
  max_limit_ = max_degrees;
  Changed(false);
}

Quaternion HingeJoint::FrameRotation() const {
  Vector3 z = axis_.normalized();
  if (z.sqr_magnitude() == 0.0f) z = Vector3::right();
  // Any direction perpendicular to z will do for y; forward replaces up once z is nearly vertical,
  // where projecting up would leave almost nothing.
  Vector3 y = Vector3::ProjectOnPlane(std::fabs(z.y) < 0.9f ? Vector3::up() : Vector3::forward(), z).normalized();
  return Quaternion::LookRotation(z, y);
}

std::unique_ptr<btTypedConstraint> HingeJoint::BuildConstraint(btRigidBody& a, btRigidBody& b,
                                                               const btTransform& frame_a,
                                                               const btTransform& frame_b) const {
  auto c = std::make_unique<btHingeConstraint>(a, b, frame_a, frame_b);
  if (use_limits_) c->setLimit(min_limit_ * Mathf::DEG2RAD, max_limit_ * Mathf::DEG2RAD);
  return c;
}

}  // namespace engine
