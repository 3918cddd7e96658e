#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;
};

/// What a contact callback receives: the other side of the contact.
struct Collision {
  Ref<Collider> collider;       ///< the other collider
  Ref<Rigidbody> rigidbody;     ///< the other body, null for a static collider
  Ref<GameObject> game_object;  ///< the other collider's object
  Ref<Transform> transform;
  Vector3 relative_velocity;
  std::vector<ContactPoint> contacts;
};

}  // namespace engine
