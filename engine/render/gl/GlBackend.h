#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/render/gl/UiRenderer.h"

namespace engine {
class Engine;
}

namespace engine::gl {

/// The window's render backend: each frame (at the engine's render point) it draws the scene, the
/// canvases, the overlay panels and the window's debug display into its own framebuffer, which
/// the window then presents and screenshots read. Needs a current GL 3.3 core context from Init
/// to destruction; remove it from the render system before that context goes.
class GlBackend final : public RenderBackend {
 public:
  explicit GlBackend(Engine& engine);
  ~GlBackend() override;

  /// `samples` > 1 asks for multisampled edges.
  bool Init(int samples, std::string* error);
  /// Font files the platform offers for UI text before the system's (set before Init).
  std::vector<std::filesystem::path> font_files;
  /// The size of the picture in pixels (the window's drawable size).
  void Resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void Render(RenderSystem& rs) override;
  /// Copies the last frame to the default framebuffer (the window's back buffer).
  void Present();
  /// The last frame as a picture.
  Picture ReadFrame();

  /// Pixels per design unit of the overlay panels and the debug display (1 on a 1080-wide screen).
  float ui_scale() const;
  /// Draws the window's own displays (debug overlay) over everything else; starts as a no-op.
  std::function<void(UiRenderer&, int width, int height)> draw_debug = [](UiRenderer&, int, int) {};

  const SceneRenderer::Stats& scene_stats() const { return scene_.stats(); }
  /// Times each pass (waiting for the GPU after each); `ui_ms` is the UI, overlays and debug display.
  void set_profiling(bool on) {
    profiling_ = on;
    scene_.set_profiling(on);
  }
  bool profiling() const { return profiling_; }
  double ui_ms() const { return ui_ms_; }
  std::int64_t frames_drawn() const { return frames_drawn_; }

 private:
  void DestroyTargets();
  void MakeTargets();

  Engine& engine_;
  SceneRenderer scene_;
  UiRenderer ui_;
  int samples_ = 1;
  int width_ = 0, height_ = 0;
  GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  GLuint resolve_fbo_ = 0, resolve_color_ = 0, resolve_depth_ = 0;
  std::int64_t frames_drawn_ = 0;
  bool profiling_ = false;
  double ui_ms_ = 0;
};

}  // namespace engine::gl
