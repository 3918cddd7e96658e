#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/PhysicsRecords.h"

namespace engine {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) { b.Field("size", &BoxCollider::size_); }

void BoxCollider::set_size(Vector3 s) {
  size_ = s;
  ShapeChanged();
}

static Vector3 HalfExtents(Vector3 size, Vector3 scale) {
  // Bullet needs some thickness on every axis; a flat box stays 1 mm thick.
  auto h = [](float s, float k) { return std::max(std::fabs(s * k) * 0.5f, 0.0005f); };
  return {h(size.x, scale.x), h(size.y, scale.y), h(size.z, scale.z)};
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vector3 world_scale) const {
  Vector3 half = HalfExtents(size_, world_scale);
  auto shape = std::make_unique<btBoxShape>(detail::ToBt(half));
  // Bullet keeps its margin inside the box; thin boxes need a thinner one.
  shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
  return shape;
}

float BoxCollider::Volume(Vector3 world_scale) const {
  Vector3 half = HalfExtents(size_, world_scale);
  return 8.0f * half.x * half.y * half.z;
}

}  // namespace engine
