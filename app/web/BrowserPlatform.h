#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/common/Platform.h"
#include "app/common/TouchIds.h"

namespace engine {
class Engine;
class OpenAlAudioBackend;
class PointerRouter;
namespace gl {
class GlBackend;
}  // namespace gl
}  // namespace engine

namespace app {

/// The game in a browser page: a WebGL2 context on the page's canvas with the GL renderer, the
/// page's touch, mouse and keyboard events through the overlay-aware pointer router, the canvas
/// size at the device pixel ratio, and the page's visibility and focus as the application's pause
/// and focus. The browser calls the frame (its animation callback) and shows the canvas once the
/// callback returns: Present copies the renderer's picture into the canvas, Pace does nothing.
///
/// Event callbacks run on the main thread between frames, inside the browser's event handler
/// (which is what lets the first touch start the sound: `on_first_gesture`).
class BrowserPlatform final : public Platform {
 public:
  /// `canvas` is the CSS selector of the page's canvas ("#canvas").
  explicit BrowserPlatform(std::string canvas);
  ~BrowserPlatform() override;

  Mode mode() const override { return Mode::Browser; }
  bool Attach(engine::Engine& engine, std::string* error) override;
  void Detach() override;
  bool PumpEvents() override;
  void Present() override;

  engine::gl::GlBackend* backend() const { return backend_; }
  engine::PointerRouter* router() const { return router_.get(); }

  /// Called once, inside the first touch, click or key press (browsers start sound only then;
  /// the platform resumes its own sound before this, on that and every later gesture).
  std::function<void()> on_first_gesture = [] {};

  /// A recorded run is a function of its seed and its pointer input alone: the page's focus and
  /// visibility then reach the sound only, not the game (a hidden page gets no frames anyway).
  bool recorded_run = false;

  /// The page's sound (emscripten's OpenAL over Web Audio); null when the browser gave none.
  engine::OpenAlAudioBackend* audio() const { return audio_; }

  // Entry points of the html5 event callbacks (public for them only).
  void OnPointer(int phase, long id, double css_x, double css_y);
  void OnGesture();
  void OnFocus(bool focused);
  void OnVisible(bool visible);
  void OnKey(const char* key);

 private:
  void UpdateSize();

  std::string canvas_;
  engine::Engine* engine_ = nullptr;
  engine::gl::GlBackend* backend_ = nullptr;  // owned by the engine's render system
  std::unique_ptr<engine::PointerRouter> router_;
  int context_ = 0;             // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  int width_ = 0, height_ = 0;  // canvas pixels
  double css_width_ = 1, css_height_ = 1;
  TouchIds touches_;  // touch identifiers -> pointer ids
  bool gestured_ = false;

  // Sound: see BrowserAudio.cpp.
  void AttachAudio(engine::Engine& engine);
  void DetachAudio();
  engine::OpenAlAudioBackend* audio_ = nullptr;  // owned by the engine's audio system
  int play_listener_ = -1;
};

}  // namespace app
