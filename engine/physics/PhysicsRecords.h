#pragma once
// Internal to engine/physics: the Bullet side of the physics components, owned by PhysicsWorld.
// Each record lives exactly as long as its component is in the world (OnEnable to OnDisable).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;

namespace detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// World pose of a transform, without scale (Bullet frames have none).
inline btTransform PoseOf(const Transform& t) {
  Vector3 p;
  Quaternion q;
  t.GetPositionAndRotation(p, q);
  return btTransform(ToBt(q), ToBt(p));
}

/// A fingerprint of the local values of `t` and its parents up to (not including) `stop`: it
/// changes when any of them is set or re-parented.
inline std::uint64_t ChainHash(const Transform* t, const Transform* stop) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (; t && t != stop; t = t->parent()) {
    h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t)) +
         (static_cast<std::uint64_t>(t->version()) << 40);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  return h;
}

/// What a Bullet object's user index 3 says it belongs to; its user pointer is then the record.
enum ObjectKind : int { BodyObject = 1, ColliderObject = 2 };

struct ColliderRec;
struct JointRec;

struct BodyRec {
  Rigidbody* rb = nullptr;
  std::uint32_t id = 0;  // user index 2 of every Bullet object of this body; never 0
  std::size_t slot = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;     // when more than one collider makes the shape
  btTransform com = btTransform::getIdentity();  // centre-of-mass frame in the transform's frame
  btTransform com_inv = btTransform::getIdentity();
  btVector3 unit_inertia{0.1f, 0.1f, 0.1f};  // inertia of the shape per unit of mass
  std::vector<ColliderRec*> solids;          // order = compound child order
  std::vector<ColliderRec*> triggers;        // attached triggers (their own objects)
  std::vector<JointRec*> joints;             // joints using this body on either side
  bool shape_dirty = true;
  bool in_world = false;
  int layer = 0;
  std::uint32_t own_version = 0;                       // dynamic: transform version after our last write or read
  std::uint64_t parent_hash = 0;                       // dynamic: the parents' chain at our last write
  std::uint64_t chain_hash = 0;                        // kinematic: the whole chain at our last read
  btTransform step_pose = btTransform::getIdentity();  // kinematic: transform pose at the last step
  float sweep_min = 0.0f;                              // kinematic moves longer than this are swept
  btVector3 last_velocity{0, 0, 0};
  int depth = 0;
  std::uint32_t rig = 0;  // id of one body of its joint island (bodies joined by non-colliding joints)
};

struct ColliderRec {
  Collider* collider = nullptr;
  std::uint32_t id = 0;  // new on every entry into the world, so a re-enabled collider touches anew
  std::size_t slot = 0;
  std::unique_ptr<btCollisionShape> shape;
  Vector3 built_scale{1, 1, 1};
  bool shape_dirty = true;
  bool resolve_pending = true;
  bool trigger = false;                       // as built
  BodyRec* body = nullptr;                    // the body it belongs to, null when static
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers: their own object
  bool in_world = false;
  btTransform local = btTransform::getIdentity();  // solids: frame in the body's transform frame;
                                                   // own objects: frame in the collider's transform frame
  std::uint64_t chain_hash = 0;                    // own objects: whole chain; solids: from the collider up to the body
  int layer = 0;
  btTransform step_pose = btTransform::getIdentity();  // transform pose at the last step
  float sweep_min = 0.0f;
};

struct JointRec {
  Joint* joint = nullptr;
  std::size_t slot = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  bool dirty = true;
  bool anchored = false;  // frames taken from the poses
  bool to_world = false;  // anchored with no connected body
  bool warned = false;
  btTransform frame_a = btTransform::getIdentity();  // in A's transform frame
  btTransform frame_b = btTransform::getIdentity();  // in B's transform frame, or the world's
};

}  // namespace detail
}  // namespace engine
