#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` around `center`; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void set_radius(float r);

  std::unique_ptr<btCollisionShape> BuildShape(Vector3 world_scale) const override;
  float Volume(Vector3 world_scale) const override;
  static void Describe(TypeBuilder<SphereCollider>& b);

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
