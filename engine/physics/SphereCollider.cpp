/*
 * Derives a sphere's Bullet shape and its volume from one shared scaled radius, so the two agree.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) { b.Field("radius", &SphereCollider::radius_); }

void SphereCollider::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}

// Signs are dropped and the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5. The floor
// keeps a zero radius or scale from producing an empty sphere.
static float ScaledRadius(float r, Vector3 s) {
  return std::max(std::fabs(r) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}), 0.0005f);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vector3 world_scale) const {
  return std::make_unique<btSphereShape>(ScaledRadius(radius_, world_scale));
}

float SphereCollider::Volume(Vector3 world_scale) const {
  float r = ScaledRadius(radius_, world_scale);
  return 4.18879f * r * r * r;
}

}  // namespace engine
