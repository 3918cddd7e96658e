#pragma once
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Holds the mesh a MeshRenderer on the same object draws. The mesh is shared (an asset or a
/// primitive) until code sets its own with `set_mesh`.
class MeshFilter final : public Component {
 public:
  std::shared_ptr<const Mesh> shared_mesh() const { return mesh_; }
  void set_shared_mesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  const Mesh* mesh() const { return mesh_.get(); }
  /// Replaces the mesh with a copy of `m` that belongs to this filter.
  void set_mesh(Mesh m) { mesh_ = std::make_shared<const Mesh>(std::move(m)); }

  static void Describe(TypeBuilder<MeshFilter>& b) { b.Field("mesh", &MeshFilter::mesh_); }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
