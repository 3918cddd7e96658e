#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class Renderer;
class Light;
class PostProcessVolume;

/// What the render components put in front of a renderer: the enabled cameras, renderers,
/// lights and post-processing volumes (each in the order they were enabled), the render
/// settings, and the backend that draws them after LateUpdate. Without a backend it only
/// counts frames.
class RenderSystem final : public EngineModule {
 public:
  /// Enabled components of one kind, as weak handles.
  template <class T>
  class List {
   public:
    void Add(T* t) { items_.emplace_back(t); }
    void Remove(T* t) {
      items_.erase(std::remove_if(items_.begin(), items_.end(), [t](const Ref<T>& r) { return !r || r.get() == t; }),
                   items_.end());
    }
    /// Items that are alive (not waiting to be destroyed, nor below something that is).
    std::vector<T*> Live() const {
      std::vector<T*> out;
      for (const Ref<T>& r : items_)
        if (r.alive()) out.push_back(r.get());
      return out;
    }
    const std::vector<Ref<T>>& items() const { return items_; }

   private:
    std::vector<Ref<T>> items_;
  };

  RenderSystem();
  ~RenderSystem() override;

  RenderSettingsData& settings() { return settings_; }
  void SetBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
  RenderBackend* backend() const { return backend_.get(); }
  /// Frames that reached the render point since the system was made.
  std::int64_t frames_rendered() const { return frames_rendered_; }

  List<Camera>& cameras() { return cameras_; }
  List<Renderer>& renderers() { return renderers_; }
  List<Light>& lights() { return lights_; }
  List<PostProcessVolume>& volumes() { return volumes_; }

  /// Enabled cameras by ascending depth (drawing order); ties keep the enabling order.
  std::vector<Camera*> CamerasByDepth() const;
  /// The global volume with the highest priority, or null.
  PostProcessVolume* TopVolume() const;

  void OnRender() override;
  void OnSceneUnload() override;

 private:
  RenderSettingsData settings_;
  std::unique_ptr<RenderBackend> backend_;
  std::int64_t frames_rendered_ = 0;
  List<Camera> cameras_;
  List<Renderer> renderers_;
  List<Light> lights_;
  List<PostProcessVolume> volumes_;
};

}  // namespace engine
