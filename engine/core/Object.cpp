#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Instance ids only need to be unique within the process; they carry no state between runs.
std::atomic<std::uint64_t> next_instance_id{1};
}  // namespace

Object::Object() : id_(next_instance_id++) {}

Object::~Object() {
  if (handle_) handle_->object = nullptr;
}

void Object::MakeHandle() const {
  handle_ = std::make_shared<ObjectHandle>();
  handle_->object = const_cast<Object*>(this);
}

bool IsAlive(const GameObject* go) {
  if (!go || go->destroy_pending()) return false;
  // Destroy marks only the object it is given; its subtree is collected when the frame ends.
  for (const Transform* t = go->transform() ? go->transform()->parent() : nullptr; t; t = t->parent())
    if (t->game_object()->destroy_pending()) return false;
  return true;
}

bool IsAlive(const Component* c) { return c && !c->destroy_pending() && IsAlive(c->game_object()); }

bool IsAlive(const Object* o) {
  if (!o) return false;
  if (o->kind() == Object::Kind::GameObject) return IsAlive(static_cast<const GameObject*>(o));
  if (o->kind() != Object::Kind::Plain) return IsAlive(static_cast<const Component*>(o));
  return !o->destroy_pending();
}

}  // namespace engine
