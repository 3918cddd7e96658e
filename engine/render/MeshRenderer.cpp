/*
 * Looks the sibling MeshFilter up on each call, so replacing the filter's mesh needs no
 * notification here.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
  if (mesh_) return mesh_.get();
  const MeshFilter* f = GetComponent<MeshFilter>();
  return f ? f->mesh() : nullptr;
}

}  // namespace engine
