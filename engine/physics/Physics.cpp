/*
 * Forwards static physics calls to the PhysicsWorld of the current engine. Reads and queries go
 * through CurrentWorld, which creates nothing and lets the caller fall back to a fixed answer,
 * while setters go through RequireWorld, which makes the world so that the setting has somewhere
 * to live. The shorter Raycast overloads end in the first one.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld* CurrentWorld() {
  Engine* e = Engine::Current();
  // Null both without an engine and with an engine that has no physics world yet, so callers test
  // one pointer.
  return e ? e->GetModule<PhysicsWorld>() : nullptr;
}
PhysicsWorld& RequireWorld() { return Engine::Require().GetOrAddModule<PhysicsWorld>(); }
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = CurrentWorld();
  return w && w->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  PhysicsWorld* w = CurrentWorld();
  return w ? w->RaycastAll(ray, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = CurrentWorld();
  // The fallback equals the gravity a new world starts with.
  return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::set_gravity(Vector3 g) { RequireWorld().set_gravity(g); }

bool Physics::queries_hit_triggers() {
  PhysicsWorld* w = CurrentWorld();
  // Without a world the answer is true, unlike the other boolean queries here.
  return !w || w->queries_hit_triggers();
}

void Physics::set_queries_hit_triggers(bool hit) { RequireWorld().set_queries_hit_triggers(hit); }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { RequireWorld().IgnoreLayerCollision(a, b, ignore); }

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = CurrentWorld();
  return w && w->GetIgnoreLayerCollision(a, b);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = CurrentWorld()) w->SyncTransforms();
}

}  // namespace engine
