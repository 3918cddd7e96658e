/*
 * Answers what to draw from the lists of enabled components, hands each frame to the backend if
 * there is one, and resets the settings between scenes.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

std::vector<Camera*> RenderSystem::CamerasByDepth() const {
  std::vector<Camera*> out = cameras_.Live();
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

PostProcessVolume* RenderSystem::TopVolume() const {
  PostProcessVolume* best = nullptr;
  // The comparison is strict, so a tie goes to the volume enabled first: priorities 1, 3, 3 pick
  // the first 3.
  for (PostProcessVolume* v : volumes_.Live())
    if (v->is_global() && (!best || v->priority() > best->priority())) best = v;
  return best;
}

void RenderSystem::OnRender() {
  ++frames_rendered_;
  if (backend_) backend_->Render(*this);
}

void RenderSystem::OnSceneUnload() { settings_ = RenderSettingsData{}; }

}  // namespace engine
