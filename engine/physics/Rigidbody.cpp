/*
 * Holds a body's settings and turns calls on it into Bullet operations. Setters store the value in
 * a field, then tell the physics world about it if the body is in one. Velocities and forces go
 * straight to the Bullet body through rec_; without one, velocities wait in the pending fields and
 * forces are dropped. Calls that depend on the centre of mass or the inertia first make the world
 * take in pending structural changes.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
  b.Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angular_drag_)
      .Field("useGravity", &Rigidbody::use_gravity_)
      .Field("isKinematic", &Rigidbody::is_kinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Field("collisionDetectionMode", &Rigidbody::collision_detection_mode_);
}

void Rigidbody::OnEnable() {
  // Describe binds the mass field directly, so a value written that way skips set_mass; the floor
  // is applied again before the world sees the body.
  if (mass_ <= 0.0f) mass_ = 1e-7f;
  game_object()->engine()->GetOrAddModule<PhysicsWorld>().Add(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(this);
}

void Rigidbody::ApplySettings() {
  if (world_) world_->SettingsChanged(this);
}

void Rigidbody::set_mass(float m) {
  // Written so that NaN also fails the comparison and becomes 1e-7.
  mass_ = m > 0.0f ? m : 1e-7f;
  ApplySettings();
}
void Rigidbody::set_drag(float d) {
  // With 0 as the first argument, std::max turns NaN into 0 as well as negative values.
  drag_ = std::max(0.0f, d);
  ApplySettings();
}
void Rigidbody::set_angular_drag(float d) {
  angular_drag_ = std::max(0.0f, d);
  ApplySettings();
}
void Rigidbody::set_use_gravity(bool g) {
  if (use_gravity_ == g) return;
  use_gravity_ = g;
  ApplySettings();
}
void Rigidbody::set_is_kinematic(bool k) {
  // Repeating the current value must do nothing, since a real switch to dynamic restarts the body
  // from rest.
  if (is_kinematic_ == k) return;
  is_kinematic_ = k;
  if (world_) world_->KinematicChanged(this);
}
void Rigidbody::set_constraints(int c) {
  constraints_ = c;
  ApplySettings();
}
void Rigidbody::set_collision_detection_mode(CollisionDetectionMode m) {
  collision_detection_mode_ = m;
  ApplySettings();
}

Vector3 Rigidbody::velocity() const { return rec_ ? FromBt(rec_->body->getLinearVelocity()) : pending_velocity_; }

void Rigidbody::set_velocity(Vector3 v) {
  if (!rec_) {
    pending_velocity_ = v;
    return;
  }
  if (is_kinematic_) return;
  rec_->body->setLinearVelocity(ToBt(v));
  // Bullet does not integrate a sleeping body, so the new velocity would have no effect until
  // something else woke it.
  rec_->body->activate();
}

Vector3 Rigidbody::angular_velocity() const {
  return rec_ ? FromBt(rec_->body->getAngularVelocity()) : pending_angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vector3 w) {
  if (!rec_) {
    pending_angular_velocity_ = w;
    return;
  }
  if (is_kinematic_) return;
  rec_->body->setAngularVelocity(ToBt(w));
  rec_->body->activate();
}

Vector3 Rigidbody::world_center_of_mass() const {
  if (world_) world_->SyncStructure();
  btTransform pose = detail::PoseOf(*transform());
  // Uses the transform's pose rather than Bullet's, so a transform set since the last step already
  // counts.
  return rec_ ? FromBt((pose * rec_->com).getOrigin()) : transform()->position();
}

// Force and Acceleration add to Bullet's accumulator for the next step; the other modes change the
// velocity at once. For mass 2 and a vector of length 3, Impulse adds 1.5 units per second and
// VelocityChange adds 3.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!rec_ || is_kinematic_) return;
  btRigidBody& r = *rec_->body;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: r.applyCentralForce(f); break;
    case ForceMode::Acceleration: r.applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: r.applyCentralImpulse(f); break;
    // Bullet's apply calls honour the linear factor but setLinearVelocity does not, so it is
    // multiplied in here to keep frozen axes still.
    case ForceMode::VelocityChange: r.setLinearVelocity(r.getLinearVelocity() + f * r.getLinearFactor()); break;
  }
  r.activate();
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!rec_ || is_kinematic_) return;
  if (world_) world_->SyncStructure();
  btRigidBody& r = *rec_->body;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: r.applyTorque(t); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Independent of mass and inertia: the same spin change for any body.
      btVector3 dw = t * r.getAngularFactor();
      // The velocity is set directly, so one step's worth goes in now: 10 rad/s² with a 0.02 s
      // step adds 0.2 rad/s.
      if (mode == ForceMode::Acceleration) dw *= Time::fixed_delta_time();
      r.setAngularVelocity(r.getAngularVelocity() + dw);
      break;
    }
  }
  r.activate();
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  if (!rec_ || is_kinematic_) return;
  if (world_) world_->SyncStructure();
  btRigidBody& r = *rec_->body;
  btVector3 f = ToBt(force);
  // Bullet expects the lever arm from the centre of mass, in world axes, not a world point.
  btVector3 rel = ToBt(position) - r.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: r.applyForce(f, rel); break;
    case ForceMode::Acceleration: r.applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: r.applyImpulse(f, rel); break;
    // Scaling by mass cancels Bullet's division by it, so the linear change equals the vector; the
    // spin still depends on the inertia.
    case ForceMode::VelocityChange: r.applyImpulse(f * mass_, rel); break;
  }
  r.activate();
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!rec_ || is_kinematic_) return;
  Vector3 center = world_center_of_mass();
  float distance = Vector3::Distance(center, explosionPosition);
  float scale = 1.0f;
  if (explosionRadius > 0.0f) {
    if (distance > explosionRadius) return;
    // With radius 10 and distance 4 the scale is 0.6, so a force of 100 pushes with 60.
    scale = 1.0f - distance / explosionRadius;
  }
  Vector3 apparent = explosionPosition - Vector3::up() * upwardsModifier;
  Vector3 dir = (center - apparent).normalized();
  // A body exactly at the apparent centre has no direction away from it, so it is pushed straight
  // up.
  if (dir.sqr_magnitude() == 0.0f) dir = Vector3::up();
  AddForce(dir * (explosionForce * scale), mode);
}

void Rigidbody::MovePosition(Vector3 position) { transform()->set_position(position); }

void Rigidbody::MoveRotation(Quaternion rotation) { transform()->set_rotation(rotation); }

void Rigidbody::Sleep() {
  if (rec_ && !is_kinematic_) rec_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // Forced activation also reaches kinematic bodies, which a plain activate() skips.
  if (rec_) rec_->body->activate(true);
}

bool Rigidbody::IsSleeping() const { return rec_ && !is_kinematic_ && !rec_->body->isActive(); }

}  // namespace engine
