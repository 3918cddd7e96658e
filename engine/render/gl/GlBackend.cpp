/*
 * Draws each frame into offscreen framebuffers and copies it to the window on request. Init has to
 * succeed and Resize has to make the targets before anything is drawn; until then Render and
 * Present return at once. Render draws the scene, then the canvases, overlays and debug display on
 * top, and leaves a single-sample picture in resolve_fbo_. Present and ReadFrame both take their
 * picture from there, so they follow Render.
 */
#include "engine/render/gl/GlBackend.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/OverlayLayer.h"
#include "engine/platform/Screen.h"

namespace engine::gl {

GlBackend::GlBackend(Engine& engine) : engine_(engine) {}

// Deletes GL objects, so the context should still be current when the backend is destroyed.
GlBackend::~GlBackend() { DestroyTargets(); }

bool GlBackend::Init(int samples, std::string* error) {
  GLint max_samples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // A request for 8 samples on a driver that allows 4 gives 4, and 0 gives 1. The inner max keeps
  // the upper bound from falling below the lower one, which std::clamp does not allow.
  samples_ = std::clamp(samples, 1, std::max(1, static_cast<int>(max_samples)));
  // Every program first, sent on at once: they compile (in a browser, in its GPU process) while
  // the ground pattern is made, the font read and the buffers set up.
  scene_.StartPrograms();
  ui_.StartProgram();
  glFlush();
  if (!scene_.Init(error)) return false;
  if (!ui_.Init(font_files, error)) return false;
  return true;
}

void GlBackend::DestroyTargets() {
  GLuint fbos[2] = {msaa_fbo_, resolve_fbo_};
  GLuint rbs[4] = {msaa_color_, msaa_depth_, resolve_color_, resolve_depth_};
  for (GLuint f : fbos)
    if (f) glDeleteFramebuffers(1, &f);
  for (GLuint r : rbs)
    if (r) glDeleteRenderbuffers(1, &r);
  // Zeroed names make a second call do nothing, and tell Resize, Render and Present that there are
  // no targets.
  msaa_fbo_ = resolve_fbo_ = msaa_color_ = msaa_depth_ = resolve_color_ = resolve_depth_ = 0;
}

void GlBackend::MakeTargets() {
  DestroyTargets();
  auto make = [&](GLuint* fbo, GLuint* color, GLuint* depth, int samples) {
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    glGenRenderbuffers(1, color);
    glBindRenderbuffer(GL_RENDERBUFFER, *color);
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *color);
    glGenRenderbuffers(1, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, *depth);
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width_, height_);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
  };
  // Made at every sample count. With one sample the scene is drawn straight into it, which is why
  // it has a depth buffer of its own.
  make(&resolve_fbo_, &resolve_color_, &resolve_depth_, 1);
  if (samples_ > 1) make(&msaa_fbo_, &msaa_color_, &msaa_depth_, samples_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::Resize(int width, int height) {
  // A minimised window can report 0 by 0, and a framebuffer with zero-sized storage is incomplete.
  width = std::max(1, width);
  height = std::max(1, height);
  // The same size is skipped just when targets exist, so that the first call makes them whatever
  // the size.
  if (width == width_ && height == height_ && resolve_fbo_) return;
  width_ = width;
  height_ = height;
  MakeTargets();
}

float GlBackend::ui_scale() const {
  // Portrait phones are laid out from a 1080-wide design; landscape windows use their height.
  float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // The tighter side decides: 1080x1920 gives 1, 540x1920 gives 0.5 and 1920x1080 gives 0.5625.
  // Very small windows stop at 0.25.
  return std::max(0.25f, std::min(w / 1080.0f, h / 1920.0f));
}

void GlBackend::Render(RenderSystem& rs) {
  if (!resolve_fbo_) return;
  ++frames_drawn_;
  GLuint target = samples_ > 1 ? msaa_fbo_ : resolve_fbo_;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  scene_.Render(rs, width_, height_);
  // Target and viewport are set again in case the scene pass left others bound; the interface has
  // to land on the same picture.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width_, height_);
  auto ui_start = std::chrono::steady_clock::now();
  ui_.Begin(width_, height_);
  ui_.DrawCanvases(engine_);
  OverlayLayer& overlays = OverlayLayer::Of(engine_);
  // A point is 1/160 inch (a CSS pixel on a phone): the overlays keep their buttons and texts
  // large enough for a finger and an eye on a dense screen.
  const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  overlays.set_screen(screen, ui_scale(), OverlayLayer::PixelsPerPoint(engine_.screen().dpi, screen));
  overlays.Refresh();
  ui_.DrawOverlays(overlays, ui_scale());
  draw_debug(ui_, width_, height_);
  ui_.End();
  if (profiling_) {
    // GL calls return before the GPU has done the work, so the clock is read after waiting for it.
    // The time includes any earlier work still queued, and the wait stalls the frame, hence just
    // when profiling.
    glFinish();
    ui_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ui_start).count();
  }
  if (samples_ > 1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    // Resolves the samples into one colour per pixel. Source and target rectangles are identical,
    // as ES 3.0 requires for a multisampled source; depth is not copied, since the later steps
    // read just colour.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::Present() {
  if (!resolve_fbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Copies pixel for pixel without scaling, so the size last given to Resize should match the
  // window's.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Picture GlBackend::ReadFrame() {
  // The resolved framebuffer is read because glReadPixels cannot read from a multisampled one.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_);
  Picture p = ReadFramebuffer(width_, height_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return p;
}

}  // namespace engine::gl
