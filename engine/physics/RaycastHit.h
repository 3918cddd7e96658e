#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// What a ray cast struck.
struct RaycastHit {
  Vector3 point;       ///< world point where the ray met the surface
  Vector3 normal;      ///< surface normal there, facing the ray's origin
  float distance = 0;  ///< from the ray's origin to `point`
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;  ///< the collider's body, null for a static collider
  Ref<Transform> transform;  ///< the body's transform, else the collider's
};

/// Whether a query reports triggers.
enum class QueryTriggerInteraction {
  UseGlobal = 0,  ///< as PhysicsWorld::queries_hit_triggers says (true by default)
  Ignore = 1,
  Collide = 2,
};

}  // namespace engine
