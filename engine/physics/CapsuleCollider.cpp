/*
 * Turns a radius, a full height and an axis index into a Bullet capsule and its volume. Scaled
 * applies the world scale for both BuildShape and Volume, so the two agree on radius and cylinder
 * length. Setters end in ShapeChanged, which flags the shape for a rebuild while the collider is
 * in a world.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
  b.Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::set_radius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::set_height(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::set_direction(int d) {
  direction_ = std::clamp(d, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::Scaled(Vector3 s, float& radius, float& cylinder) const {
  int axis = std::clamp(direction_, 0, 2);
  float along = std::fabs(s[axis]);
  float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
  radius = std::max(std::fabs(radius_) * across, 0.0005f);
  // Example: radius 0.5, height 2, axis y and scale (2, 3, 1) give radius 0.5 × 2 = 1 and cylinder
  // 6 - 2 = 4.
  cylinder = std::max(std::fabs(height_) * along - 2.0f * radius, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vector3 world_scale) const {
  float r, c;
  Scaled(world_scale, r, c);
  switch (std::clamp(direction_, 0, 2)) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, c);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, c);
    default: return std::make_unique<btCapsuleShape>(r, c);
  }
}

float CapsuleCollider::Volume(Vector3 world_scale) const {
  float r, c;
  Scaled(world_scale, r, c);
  return 3.14159265f * r * r * c + 4.18879f * r * r * r;
}

}  // namespace engine
