#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (full edge lengths) around `center`.
class BoxCollider final : public Collider {
 public:
  Vector3 size() const { return size_; }
  void set_size(Vector3 s);

  std::unique_ptr<btCollisionShape> BuildShape(Vector3 world_scale) const override;
  float Volume(Vector3 world_scale) const override;
  static void Describe(TypeBuilder<BoxCollider>& b);

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace engine
