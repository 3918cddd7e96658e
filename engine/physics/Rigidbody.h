#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

namespace detail {
struct BodyRec;
}
template <class T>
class TypeBuilder;
class PhysicsWorld;

/// How AddForce and its relatives apply a vector.
enum class ForceMode {
  Force = 0,           ///< a force (mass × distance / s²) acting over the next step
  Impulse = 1,         ///< an instant change of momentum (mass × distance / s)
  VelocityChange = 2,  ///< an instant change of velocity, whatever the mass
  Acceleration = 5,    ///< an acceleration acting over the next step, whatever the mass
};

/// Bits of Rigidbody::constraints: axes along or around which the body cannot move.
enum RigidbodyConstraints : int {
  FreezeNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

enum class CollisionDetectionMode {
  Discrete = 0,
  /// Dynamic bodies moving faster than a fraction of their size per step are swept (Bullet CCD).
  Continuous = 1,
};

/// A body simulated by the physics world. Its shape is made of the enabled colliders on its object
/// and on descendants that have no nearer Rigidbody; with none, it still moves but touches nothing.
///
/// A dynamic body is moved by the simulation: after each step its world pose is written to its
/// transform (so a dynamic child keeps its world pose when its parent moves); setting its transform
/// teleports it. A kinematic body follows its transform, which is read before each step; one moved
/// far in one step reports the first collider along its path. Kinematic bodies touch each other and
/// static colliders, and their contacts are reported like any other.
///
/// Setters work at any time. Forces, velocity reads and sleep calls act only while the body is in a
/// world (enabled on an active object); velocities set while it is not are applied when it enters.
class Rigidbody final : public Behaviour {
 public:
  float mass() const { return mass_; }
  /// Values at or below zero are replaced with 1e-7 (a body always has a mass).
  void set_mass(float m);
  float drag() const { return drag_; }
  void set_drag(float d);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float d);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool g);
  bool is_kinematic() const { return is_kinematic_; }
  /// Switching to dynamic starts the body at rest from its transform's current pose.
  void set_is_kinematic(bool k);
  int constraints() const { return constraints_; }
  void set_constraints(int c);
  CollisionDetectionMode collision_detection_mode() const { return collision_detection_mode_; }
  void set_collision_detection_mode(CollisionDetectionMode m);

  /// Linear velocity of the centre of mass, units per second. A kinematic body reports how fast its
  /// transform moved over the last step.
  Vector3 velocity() const;
  void set_velocity(Vector3 v);
  /// Radians per second, around world axes.
  Vector3 angular_velocity() const;
  void set_angular_velocity(Vector3 w);
  /// World position of the centre of mass (the mass-weighted centre of the colliders' shapes).
  Vector3 world_center_of_mass() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  /// AddForce with the vector in the body's local axes.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: also spins the body when the point is off its centre of mass.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  /// A push away from `explosionPosition` through the centre of mass: `explosionForce` at the centre,
  /// falling off linearly to nothing at `explosionRadius` (radius 0: full force at any distance; a
  /// body beyond the radius gets nothing). `upwardsModifier` lowers the apparent centre by that many
  /// units for the direction only, so the push tilts upward; the strength uses the true distance.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  /// Moves a kinematic body's transform; the move is swept at the next step like any other.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Rigidbody>& b);

 private:
  friend class PhysicsWorld;
  friend struct detail::BodyRec;
  void ApplySettings();  // pushes the fields above into the Bullet body, if any

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  int constraints_ = FreezeNone;
  CollisionDetectionMode collision_detection_mode_ = CollisionDetectionMode::Discrete;
  Vector3 pending_velocity_{};
  Vector3 pending_angular_velocity_{};

  PhysicsWorld* world_ = nullptr;  // set while in a world
  detail::BodyRec* rec_ = nullptr;
};

}  // namespace engine
