#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule around `center` along the local axis `direction` (0 = x, 1 = y, 2 = z). `height` is
/// the full length including both caps; a height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);
  float height() const { return height_; }
  void set_height(float h);
  int direction() const { return direction_; }
  /// Values outside 0..2 are clamped.
  void set_direction(int d);

  std::unique_ptr<btCollisionShape> BuildShape(Vector3 world_scale) const override;
  float Volume(Vector3 world_scale) const override;
  static void Describe(TypeBuilder<CapsuleCollider>& b);

 private:
  // Radius and cylinder length at a world scale.
  void Scaled(Vector3 world_scale, float& radius, float& cylinder) const;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
