#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// A hinge around `axis` through `anchor`, for knees and elbows. With `use_limits` the angle from the
/// rest pose stays within [min_limit, max_limit] degrees.
class HingeJoint final : public Joint {
 public:
  bool use_limits() const { return use_limits_; }
  float min_limit() const { return min_limit_; }
  float max_limit() const { return max_limit_; }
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
