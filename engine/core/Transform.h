#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
/// Every GameObject has exactly one; it is created and destroyed with the object.
class Transform final : public Component {
 public:
  Vector3 local_position() const { return local_position_; }
  void set_local_position(Vector3 p) {
    local_position_ = p;
    Touch();
  }
  Quaternion local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quaternion q) {
    local_rotation_ = q.normalized();
    Touch();
  }
  Vector3 local_scale() const { return local_scale_; }
  void set_local_scale(Vector3 s) {
    local_scale_ = s;
    Touch();
  }
  /// Euler angles in degrees, each read back in [0, 360).
  Vector3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vector3 e) { set_local_rotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
  /// Approximate world scale (ignores skew from rotated, non-uniformly scaled parents).
  Vector3 lossy_scale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  /// position() and rotation() in one walk up the parents (the same values, bit for bit).
  void GetPositionAndRotation(Vector3& p, Quaternion& q) const;
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const;
  Matrix4x4 local_to_world_matrix() const;
  Matrix4x4 world_to_local_matrix() const { return local_to_world_matrix().inverse(); }

  enum class Space { Self, World };
  void Translate(Vector3 d, Space s = Space::Self);
  void Rotate(Vector3 euler, Space s = Space::Self);
  void Rotate(Vector3 axis, float angle, Space s = Space::Self);
  void LookAt(Vector3 world_point, Vector3 up = Vector3::up());
  void LookAt(const Transform& target, Vector3 up = Vector3::up()) { LookAt(target.position(), up); }

  Transform* parent() const { return parent_; }
  Transform* root() const;
  /// Re-parents this transform (null = scene root). With `world_position_stays` the world pose is
  /// kept and the local values change; without it the local values are kept.
  void SetParent(Transform* parent, bool world_position_stays = true);
  void set_parent(Transform* p) { SetParent(p, true); }
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Makes room for `n` more children (a builder that knows how many it adds).
  void ReserveChildren(std::size_t n) { children_.reserve(children_.size() + n); }
  /// Finds a descendant by a path of child names ("a/b/c"); inactive children count.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform& other) const;
  /// Slash-separated names from the root down to this transform.
  std::string GetPath() const;

  /// Bumped on every change of this transform's local values.
  std::uint32_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  Transform() { kind_ = Kind::Transform; }
  void Touch() { ++version_; }
  void DetachFromParent();
  /// This transform and its parents, nearest first, at most CHAIN_MAX of them; answers how many.
  static constexpr int CHAIN_MAX = 32;
  int ParentChain(const Transform* (&chain)[CHAIN_MAX]) const;
  /// The world rotation of chain[0], given the chain ParentChain filled.
  static Quaternion ChainRotation(const Transform* const* chain, int n);

  Vector3 local_position_{};
  Quaternion local_rotation_{};
  Vector3 local_scale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t version_ = 0;
};

}  // namespace engine
