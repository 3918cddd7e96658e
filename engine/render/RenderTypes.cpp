/*
 * Enters the render components in the type registry, each under a string name.
 */
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<Renderer>("Renderer");
  // The second template argument names Renderer as the base type, as it does for the skinned kind
  // below; Renderer itself is registered just before them.
  registry.Register<MeshRenderer, Renderer>("MeshRenderer");
  registry.Register<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
  registry.Register<Light>("Light");
  registry.Register<PostProcessVolume>("PostProcessVolume");
}

}  // namespace engine
