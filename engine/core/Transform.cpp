/*
 * Keeps each pose relative to its parent and works out world values by walking the parent_ links
 * on every call, so nothing is cached and the cost grows with depth. World setters convert their
 * argument into the parent's space and store only local values. Touch bumps the version of the
 * changed transform alone; its descendants move in the world without their versions changing. A
 * link lives in two places, parent_ and the parent's children_, or the engine's root list for a
 * parentless object, and these must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = local_rotation_ * Vector3::Scale(local_scale_, p) + local_position_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 in_parent = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse: translation, then rotation, then scale. With local position
  // x 1, scale 2 and no rotation, a parent-space x of 5 gives (5 - 1) / 2 = 2.
  Vector3 v = Quaternion::Inverse(local_rotation_) * (in_parent - local_position_);
  // An axis scaled to zero has no inverse; it yields 0 instead of an infinity that would spread
  // through later maths.
  auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
  return {v.x * inv(local_scale_.x), v.y * inv(local_scale_.y), v.z * inv(local_scale_.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
  // Unlike TransformPoint this adds no position, so a vector is rotated and scaled but not moved.
  Vector3 local = local_rotation_ * Vector3::Scale(local_scale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(local_position_) : local_position_; }

void Transform::set_position(Vector3 p) {
  local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

int Transform::ParentChain(const Transform* (&chain)[CHAIN_MAX]) const {
  int n = 0;
  // The chain starts at this, so n is at least 1 and callers may read chain[n - 1].
  for (const Transform* t = this; t && n < CHAIN_MAX; t = t->parent_) chain[n++] = t;
  return n;
}

Quaternion Transform::ChainRotation(const Transform* const* chain, int n) {
  // The product from the root down, as parent->rotation() * local_rotation_ recursively, without
  // a call per level (a chain cut short at CHAIN_MAX takes the rest from its top's parent).
  const Transform* top = chain[n - 1];
  Quaternion q = top->parent_ ? top->parent_->rotation() * top->local_rotation_ : top->local_rotation_;
  // Quaternion products do not commute, so this must run from the topmost entry down to chain[0].
  for (int k = n - 2; k >= 0; --k) q = q * chain[k]->local_rotation_;
  return q;
}

Quaternion Transform::rotation() const {
  const Transform* chain[CHAIN_MAX];
  return ChainRotation(chain, ParentChain(chain));
}

void Transform::GetPositionAndRotation(Vector3& p, Quaternion& q) const {
  const Transform* chain[CHAIN_MAX];
  const int n = ParentChain(chain);
  q = ChainRotation(chain, n);
  // A parent above the last entry means the chain was cut at CHAIN_MAX, so the loop below would
  // miss the upper levels.
  if (chain[n - 1]->parent_) {  // deeper than the chain: the plain walk
    p = position();
    return;
  }
  // The point from the parent up, as TransformPoint does.
  p = local_position_;
  // Starts at 1 because local_position_ is already expressed in the space of chain[1].
  for (int k = 1; k < n; ++k)
    p = chain[k]->local_rotation_ * Vector3::Scale(chain[k]->local_scale_, p) + chain[k]->local_position_;
}

void Transform::set_rotation(Quaternion q) {
  // World rotation is parent * local, so the local one is inverse(parent) * q. Normalising stops
  // rounding errors from building up over repeated sets.
  local_rotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
  Touch();
}

Vector3 Transform::lossy_scale() const {
  return parent_ ? Vector3::Scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  set_position(p);
  set_rotation(q);
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  local_position_ = p;
  local_rotation_ = q.normalized();
  Touch();
}

Matrix4x4 Transform::local_to_world_matrix() const {
  Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
  return parent_ ? parent_->local_to_world_matrix() * local : local;
}

void Transform::Translate(Vector3 d, Space s) {
  if (s == Space::Self) d = TransformDirection(d);
  set_position(position() + d);
}

void Transform::Rotate(Vector3 euler, Space s) {
  Quaternion r = Quaternion::Euler(euler);
  // Multiplying on the right turns about the transform's own axes; on the left, about the world's.
  if (s == Space::Self)
    set_local_rotation(local_rotation_ * r);
  else
    set_rotation(r * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space s) {
  Quaternion r = Quaternion::AngleAxis(angle, axis);
  if (s == Space::Self)
    set_local_rotation(local_rotation_ * r);
  else
    set_rotation(r * rotation());
}

void Transform::LookAt(Vector3 world_point, Vector3 up) {
  Vector3 d = world_point - position();
  // A point within 1e-6 units gives no usable direction, so the current rotation stays.
  if (d.sqr_magnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const {
  return i >= 0 && i < child_count() ? children_[static_cast<std::size_t>(i)] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // For "a/b" the first pass takes "a" and leaves "b"; the last part leaves an empty path, which
    // ends the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "a//b" works like "a/b", and an empty path answers this
    // transform itself.
    if (part.empty()) continue;
    const Transform* next = nullptr;
    // The first live child with the name wins and there is no backtracking: if two children are
    // called "a", only the first one is searched for the next part.
    for (Transform* c : cur->children_)
      if (c->game_object()->name() == part && !c->game_object()->destroy_pending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto& roots = game_object()->engine()->roots();
    auto it = std::find(roots.begin(), roots.end(), game_object());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  // Clamped after the erase, so the index counts the remaining siblings: among three children the
  // valid range is 0 to 2.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // child_count() is one past the last valid index, and the clamp in SetSiblingIndex turns it into
  // the end.
  if (parent_) SetSiblingIndex(parent_->child_count());
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

std::string Transform::GetPath() const {
  std::string p = game_object()->name();
  for (const Transform* t = parent_; t; t = t->parent_) p = t->game_object()->name() + "/" + p;
  return p;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  // IsChildOf also holds for the transform itself, so this rejects self-parenting as well as
  // cycles, which would make the parent walks endless.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("SetParent: cannot make " + GetPath() + " a child of its own descendant " + parent->GetPath());
    return;
  }
  GameObject* go = game_object();
  Engine* engine = go->engine();
  bool was_active = go->active_in_hierarchy();
  // The world pose must be read before the links change, as it is derived through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossy_scale();
  if (parent_) {
    DetachFromParent();
  } else {
    engine->RemoveRoot(go);
  }
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
  } else {
    engine->AddRoot(go);
  }
  if (world_position_stays) {
    set_position(wp);
    set_rotation(wr);
    Vector3 ps = parent ? parent->lossy_scale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    // World scale 6 under a parent scale of 2 gives local 3. Where the parent's scale is 0, the
    // world value is stored undivided.
    local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  Touch();
  bool now_active = go->active_in_hierarchy();
  // Runs last, once links and pose are final, and only when the move changed the effective active
  // state.
  if (was_active != now_active) {
    if (now_active)
      engine->ActivateTree(go);
    else
      engine->DeactivateTree(go);
  }
}

}  // namespace engine
