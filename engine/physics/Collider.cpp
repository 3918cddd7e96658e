/*
 * Ties a collider to the PhysicsWorld: enabling adds it, creating the world if needed, and
 * disabling removes it. Setters merely flag the shape, and the rebuild waits for the next sync.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::Describe(TypeBuilder<Collider>& b) {
  b.Field("center", &Collider::center_).Field("isTrigger", &Collider::is_trigger_);
}

void Collider::OnEnable() { game_object()->engine()->GetOrAddModule<PhysicsWorld>().Add(this); }

void Collider::OnDisable() {
  if (world_) world_->Remove(this);
}

void Collider::ShapeChanged() {
  if (world_) world_->ShapeChanged(this);
}

void Collider::set_center(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void Collider::set_is_trigger(bool t) {
  if (is_trigger_ == t) return;
  is_trigger_ = t;
  ShapeChanged();
}

Rigidbody* Collider::attached_rigidbody() const {
  if (!world_ || !rec_) return nullptr;
  // Attachment is worked out lazily, so pending changes are taken in before the record's body is
  // read.
  world_->SyncStructure();
  return rec_ && rec_->body ? rec_->body->rb : nullptr;
}

}  // namespace engine
