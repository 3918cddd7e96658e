#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// A hinge around `axis` through `anchor`, for knees and elbows. With `useLimits` the angle from the
/// rest pose stays within [minLimit, maxLimit] degrees.
class HingeJoint final : public Joint {
 public:
  bool useLimits() const { return use_limits_; }
  float minLimit() const { return min_limit_; }
  float maxLimit() const { return max_limit_; }
  void SetLimits(bool use, float min_degrees, float max_degrees);

  std::unique_ptr<btTypedConstraint> BuildConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                     const btTransform& frame_b) const override;
  /// Frame z = `axis` (Bullet hinges turn around z).
  Quaternion FrameRotation() const override;
  static void Describe(TypeBuilder<HingeJoint>& b);

 private:
  bool use_limits_ = false;
  float min_limit_ = 0.0f;
  float max_limit_ = 0.0f;
};

}  // namespace engine
