#pragma once
#include <limits>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

/// Static interface to the physics world of the current engine. Queries with no world (no collider
/// or body has been enabled yet) find nothing; settings create the world.
///
/// Layers are GameObject::layer() values 0..31; masks have bit `1 << layer` set for each layer taken.
class Physics {
 public:
  static constexpr int IGNORE_RAYCAST_LAYER = 1 << 2;  ///< the mask bit of layer 2, "Ignore Raycast"
  static constexpr int DEFAULT_RAYCAST_LAYERS = ~IGNORE_RAYCAST_LAYER;
  static constexpr int ALL_LAYERS = ~0;
  static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

  /// The nearest collider on a layer in `layerMask` that the ray meets within `maxDistance`.
  /// A ray that starts inside a collider does not report that collider.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                      int layerMask = DEFAULT_RAYCAST_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE, int layerMask = DEFAULT_RAYCAST_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                      int layerMask = DEFAULT_RAYCAST_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Every collider the ray meets, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                            int layerMask = DEFAULT_RAYCAST_LAYERS,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static Vector3 gravity();
  static void set_gravity(Vector3 g);
  static bool queries_hit_triggers();
  static void set_queries_hit_triggers(bool hit);
  /// Colliders on layers `a` and `b` stop (or start again) touching each other.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  /// Makes the world reflect every transform change now (queries and steps do this themselves).
  static void SyncTransforms();
};

}  // namespace engine
