/*
 * Picks the draw matrix anew on each call, so changing or losing the bone takes effect at once.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Matrix4x4 SkinnedMeshRenderer::draw_matrix() const {
  if (Transform* bone = root_bone_.get()) return bone->local_to_world_matrix();
  return transform()->local_to_world_matrix();
}

}  // namespace engine
