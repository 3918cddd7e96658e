/*
 * Registers joints with the PhysicsWorld on enable and reports later edits to it through Changed.
 * Edits that move the frame or swap the connected body pass true, which takes a new rest pose from
 * the current transforms; the collision setting passes false and keeps the old one.
 */
#include "engine/physics/Joint.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::Describe(TypeBuilder<Joint>& b) {
  b.Field("connectedBody", &Joint::connected_body_)
      .Field("anchor", &Joint::anchor_)
      .Field("axis", &Joint::axis_)
      .Field("enableCollision", &Joint::enable_collision_);
}

void Joint::OnEnable() { game_object()->engine()->GetOrAddModule<PhysicsWorld>().Add(this); }

void Joint::OnDisable() {
  if (world_) world_->Remove(this);
}

void Joint::Changed(bool reanchor) {
  if (world_) world_->JointChanged(this, reanchor);
}

void Joint::set_connected_body(Ref<Rigidbody> b) {
  connected_body_ = b;
  Changed(true);
}
void Joint::set_anchor(Vector3 a) {
  anchor_ = a;
  Changed(true);
}
void Joint::set_axis(Vector3 a) {
  axis_ = a;
  Changed(true);
}
void Joint::set_enable_collision(bool e) {
  enable_collision_ = e;
  Changed(false);
}

}  // namespace engine
