#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Joint;
class Rigidbody;

/// The physics of one engine, on a Bullet discrete dynamics world. Created by the first collider,
/// body or joint that is enabled (engine.GetOrAddModule<PhysicsWorld>()).
///
/// Each fixed step (after FixedUpdate): changed components are taken in, the poses of static
/// colliders and kinematic bodies are read from their transforms, dynamic bodies whose transform was
/// set are teleported, Bullet advances exactly the fixed step (split into `substeps()` equal parts
/// when asked), dynamic bodies write their world pose back, and then the pairs of colliders that
/// began touching in this step get OnCollisionEnter / OnTriggerEnter, both sides, in the order
/// Bullet found them (swept kinematic hits first). A pair reports again only after it has stopped
/// touching. A collider whose object (or an ancestor) has been destroyed counts as absent at once:
/// its pairs report nothing and ray casts pass it. Callbacks may change the scene freely: later
/// deliveries skip colliders that have left the world and objects that are destroyed or inactive.
class PhysicsWorld final : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnFixedStep() override;
  /// One physics step of `dt` seconds, as a fixed step does it.
  void Step(float dt);

  Vector3 gravity() const;
  void set_gravity(Vector3 g);
  /// Bullet steps per fixed step (1 = none); clamped to 1..16.
  int substeps() const { return substeps_; }
  void set_substeps(int n);
  int solver_iterations() const;
  void set_solver_iterations(int n);
  bool queries_hit_triggers() const { return queries_hit_triggers_; }
  void set_queries_hit_triggers(bool h) { queries_hit_triggers_ = h; }

  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  /// Bit `1 << b` of entry `a` is set when layers a and b collide.
  unsigned LayerCollisionMask(int layer) const;

  bool Raycast(const Ray& ray, RaycastHit& hit, float max_distance, int layer_mask, QueryTriggerInteraction q);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float max_distance, int layer_mask, QueryTriggerInteraction q);

  /// Takes in component changes and pushes changed transforms into Bullet now.
  void SyncTransforms();

  /// Counts of what is in the Bullet world once pending changes are taken in (tests, diagnostics).
  std::size_t bullet_object_count();
  std::size_t bullet_constraint_count();
  btDiscreteDynamicsWorld& bullet_world();

  struct Impl;

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  // Component registration: called from the components' OnEnable / OnDisable and setters.
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  void SettingsChanged(Rigidbody* rb);
  void KinematicChanged(Rigidbody* rb);
  void Add(Collider* c);
  void Remove(Collider* c);
  void ShapeChanged(Collider* c);
  void Add(Joint* j);
  void Remove(Joint* j);
  void JointChanged(Joint* j, bool reanchor);
  /// Applies pending structural changes (attachments, shapes, joints), so body state is current.
  void SyncStructure();

  std::unique_ptr<Impl> impl_;
  int substeps_ = 1;
  bool queries_hit_triggers_ = true;
};

}  // namespace engine
