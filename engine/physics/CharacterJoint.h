#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// A ball joint with limits, for ragdoll limbs: twist around `axis` from low_twist_limit to
/// high_twist_limit, swing around `swing_axis` (swing1) and around the axis perpendicular to both
/// (swing2), each within ± its limit. Degrees; angles are measured from the rest pose.
class CharacterJoint final : public Joint {
 public:
  Vector3 swing_axis() const { return swing_axis_; }
  void set_swing_axis(Vector3 a);
  float low_twist_limit() const { return low_twist_limit_; }
  float high_twist_limit() const { return high_twist_limit_; }
  float swing1_limit() const { return swing1_limit_; }
  float swing2_limit() const { return swing2_limit_; }
  void SetLimits(float low_twist, float high_twist, float swing1, float swing2);

  std::unique_ptr<btTypedConstraint> BuildConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                     const btTransform& frame_b) const override;
  /// Frame x = `axis` (twist), z = `swing_axis` made perpendicular to it (swing1), y = z × x (swing2).
  Quaternion FrameRotation() const override;
  /// Bullet's twist range is symmetric: the connected side is turned to the middle of the range.
  Quaternion ConnectedFrameOffset() const override;
  static void Describe(TypeBuilder<CharacterJoint>& b);

 private:
  Vector3 swing_axis_{0, 1, 0};
  float low_twist_limit_ = -20.0f;
  float high_twist_limit_ = 70.0f;
  float swing1_limit_ = 40.0f;
  float swing2_limit_ = 40.0f;
};

}  // namespace engine
