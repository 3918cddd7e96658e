#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

class btCollisionShape;

namespace engine {

namespace detail {
struct ColliderRec;
}
template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;

/// Base of the shapes that take part in contacts and ray casts. A collider belongs to the nearest
/// enabled Rigidbody on its object or above it; without one it is static (it never moves by
/// physics, but follows its transform). Sizes are in the collider's local space and scaled by its
/// transform's world scale when the shape is built (on enable and on any change of a field or of
/// the scale).
///
/// A trigger takes part in no collision response: it reports OnTriggerEnter instead of
/// OnCollisionEnter. Contact callbacks go to every behaviour on the objects of both colliders and
/// on the object of each side's Rigidbody, including disabled behaviours (so one can enable itself
/// in response), never to objects that are destroyed or inactive.
class Collider : public Behaviour {
 public:
  Vector3 center() const { return center_; }
  void set_center(Vector3 c);
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool t);
  /// The Rigidbody this collider is part of (after the world has taken in the latest changes), or null.
  Rigidbody* attached_rigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Collider>& b);

  /// A new Bullet shape for the given world scale, centred on the collider's centre.
  virtual std::unique_ptr<btCollisionShape> BuildShape(Vector3 world_scale) const = 0;
  /// Volume at the given world scale, for the centre of mass of compound bodies.
  virtual float Volume(Vector3 world_scale) const = 0;

 protected:
  Collider() = default;
  /// Subclasses call this when a field that changes the shape is set.
  void ShapeChanged();

  Vector3 center_{};
  bool is_trigger_ = false;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while in a world
  detail::ColliderRec* rec_ = nullptr;
};

}  // namespace engine
