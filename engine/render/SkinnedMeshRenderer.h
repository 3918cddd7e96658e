#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A mesh piece that moves with a bone of a skeleton: the mesh is authored in `root_bone`'s local
/// space and drawn wherever that bone is, whatever the renderer's own object does (enemy body
/// pieces follow their bones while animated or limp). Without a live bone it draws at its own
/// transform.
class SkinnedMeshRenderer final : public Renderer {
 public:
  std::shared_ptr<const Mesh> shared_mesh() const { return mesh_; }
  void set_shared_mesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  Transform* root_bone() const { return root_bone_.get(); }
  void set_root_bone(Transform* t) { root_bone_ = t; }

  const Mesh* mesh() const override { return mesh_.get(); }
  Matrix4x4 draw_matrix() const override;

  static void Describe(TypeBuilder<SkinnedMeshRenderer>& b) {
    b.Field("mesh", &SkinnedMeshRenderer::mesh_).Field("rootBone", &SkinnedMeshRenderer::root_bone_);
  }

 private:
  std::shared_ptr<const Mesh> mesh_;
  Ref<Transform> root_bone_;
};

}  // namespace engine
