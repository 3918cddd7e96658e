#pragma once
#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

/// Draws a mesh at its object's transform: its own `mesh` when set (a primitive such as
/// "Primitives/Box", or a mesh asset), else the MeshFilter's on the same object.
class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<const Mesh> shared_mesh() const { return mesh_; }
  void set_shared_mesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  const Mesh* mesh() const override;

  static void Describe(TypeBuilder<MeshRenderer>& b) { b.Field("mesh", &MeshRenderer::mesh_); }

 private:
  std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine
