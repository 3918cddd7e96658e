/*
 * Chooses the matrix on each call, so losing the bone takes effect at once.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Matrix4x4 SkinnedMeshRenderer::drawMatrix() const {
  if (Transform* bone = root_bone_.get()) return bone->localToWorldMatrix();
  return transform()->localToWorldMatrix();
}

}  // namespace engine
