#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

namespace detail {
struct JointRec;
}
template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;

/// Base of the constraints between the Rigidbody on the joint's object and `connected_body` (or a
/// fixed point in the world when that is null). The joint's frame is `anchor` and `axis` in the
/// object's local space; the connected body's side of the frame is taken from the poses at the
/// moment the joint first comes into a world, so the bodies keep that relative placement as rest.
/// A joint waits (does nothing) while either body is out of the world, and is inert while both are
/// kinematic.
class Joint : public Behaviour {
 public:
  Ref<Rigidbody> connected_body() const { return connected_body_; }
  /// Changing the connected body or the frame re-anchors the joint at the current poses.
  void set_connected_body(Ref<Rigidbody> b);
  Vector3 anchor() const { return anchor_; }
  void set_anchor(Vector3 a);
  Vector3 axis() const { return axis_; }
  void set_axis(Vector3 a);
  /// Whether the two bodies still collide with each other (they do not by default).
  bool enable_collision() const { return enable_collision_; }
  void set_enable_collision(bool e);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Joint>& b);

  /// Builds the Bullet constraint between two bodies with frames in their centre-of-mass spaces.
  virtual std::unique_ptr<btTypedConstraint> BuildConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frame_a,
                                                             const btTransform& frame_b) const = 0;
  /// Rotation of the joint frame in the object's local space (the constraint's axes).
  virtual Quaternion FrameRotation() const = 0;
  /// Extra rotation of the connected body's side of the frame, in frame axes (shifts the rest
  /// angle inside the constraint's limits).
  virtual Quaternion ConnectedFrameOffset() const { return Quaternion::identity(); }

 protected:
  Joint() = default;
  /// Subclasses call this when a field that shapes the constraint changes.
  void Changed(bool reanchor);

  Ref<Rigidbody> connected_body_;
  Vector3 anchor_{};
  Vector3 axis_{1, 0, 0};
  bool enable_collision_ = false;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  detail::JointRec* rec_ = nullptr;
};

}  // namespace engine
