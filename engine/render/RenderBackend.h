#pragma once

namespace engine {

class RenderSystem;

/// Draws what the render system holds (cameras, renderers, lights, settings, volumes) once per
/// frame, after LateUpdate, on the main thread. The window backend implements it; headless runs
/// have none.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(RenderSystem& scene) = 0;
};

}  // namespace engine
