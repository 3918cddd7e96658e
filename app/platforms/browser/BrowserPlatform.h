#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
/// A touch the browser cancels, and every press in progress when the page hides or loses focus,
/// ends without a release (the pointer router's cancel): nothing fires, and the finger table
/// starts afresh, so the next finger is the primary pointer again.
///
/// Event callbacks run on the main thread between frames, inside the browser's event handler
/// (which is what lets the first touch start the sound: `on_first_gesture`).
///
/// A phone's life: a lost WebGL context is waited out and, once the browser gives it back, the
/// renderer is built again on it (engine/render/gl/ContextRestore.h); while the page is hidden
/// `hidden()` is true (the page's frame neither steps nor draws), the sound is suspended and the
/// preferences are written; the display's safe-area insets become the screen's safe area; the
/// Android bridge's vibrator drives the browser's navigator.vibrate where there is one. The canvas
/// is drawn at the device pixel ratio up to `kMostPixelRatio`, and at less while frames run late
/// (`NoteFrame`) or where the canvas would pass the device's largest drawing buffer.
class BrowserPlatform final : public Platform {
 public:
  /// `canvas` is the CSS selector of the page's canvas ("#canvas"); `timing_frames` makes every
  /// frame wait for the GPU before it is shown (a benchmark).
  BrowserPlatform(std::string canvas, bool timing_frames);
  ~BrowserPlatform() override;

  Capabilities capabilities() const override {
    return {.draws = true, .has_display = true, .real_time = true, .person_answers = true};
  }
  /// The preferences' folder, kept in the browser's IndexedDB (app/web/PageStore.js).
  std::filesystem::path DataDir() const override { return kDataDir; }
  static constexpr const char* kDataDir = "/data";
  bool Attach(engine::Engine& engine, std::string* error) override;
  void Detach() override;
  bool PumpEvents() override;
  void Present() override;
  engine::gl::GlBackend* renderer() const override { return backend_; }
  engine::PointerRouter* pointer_router() const override { return router_.get(); }
  /// On the page hook (tallorder.bench) and the console.
  void ReportBench(const BenchFigures& figures) override;

  /// Called once, inside the first touch, click or key press (browsers start sound only then;
  /// the platform resumes its own sound before this, on that and every later gesture).
  std::function<void()> on_first_gesture = [] {};

  /// A recorded run is a function of its seed and its pointer input alone: the page's focus and
  /// visibility then reach the sound only, not the game (a hidden page gets no frames anyway).
  bool recorded_run = false;

  /// The page's sound (emscripten's OpenAL over Web Audio); null when the browser gave none.
  engine::OpenAlAudioBackend* audio() const { return audio_; }
  /// Opens the page's sound (Web Audio through OpenAL) once; until then the engine's sounds keep
  /// their clocks on the silent backend and go on from there. The page opens it when the first
  /// stage is drawn: making the audio context takes a tenth of a second on a slow phone, and a
  /// browser lets it sound only after the first touch anyway.
  /// Called every frame from then on: each call also decodes one of the sounds whose decoding
  /// waited (DeferSounds).
  void StartSound(engine::Engine& engine) {
    if (!audio_) AttachAudio(engine);
    DecodeDeferredSound(engine);
  }

  /// True while the page is hidden (another app or tab is in front).
  bool hidden() const { return hidden_; }
  /// True from a lost WebGL context until the renderer is rebuilt on the restored one.
  bool context_lost() const { return context_lost_; }
  /// How many times the renderer was rebuilt on a restored context.
  int restores() const { return restores_; }

  /// The display's safe-area insets in CSS px from the canvas's edges (the page measures CSS env()).
  void SetSafeInsets(double left, double top, double right, double bottom);

  /// The render scale's input, once per frame: the interval since the last animation frame and the
  /// frame's own work, in ms.
  void NoteFrame(double interval_ms, double work_ms);
  /// The largest device pixel ratio drawn (a 412x915 phone at 3 would be 3.4 Mpx a frame).
  static constexpr double kMostPixelRatio = 2.0;
  /// The pixel ratio drawn now: the device's, capped, times the render scale.
  double pixel_ratio() const { return pixel_ratio_; }

  // Entry points of the html5 event callbacks (public for them only).
  void OnContextLost();
  void OnContextRestored();
  void OnPointer(int phase, long id, double css_x, double css_y);
  void OnGesture();
  void OnFocus(bool focused);
  void OnVisible(bool visible);
  void OnKey(const char* key);

 private:
  void UpdateSize();
  /// The device's largest drawing buffer (renderbuffer, texture and viewport limits), read once
  /// the context exists.
  void ReadBufferLimits();
  /// Ends every press without a release and forgets the fingers (their touchend may never come).
  void CancelPresses();

  std::string canvas_;
  bool timing_frames_ = false;
  engine::Engine* engine_ = nullptr;
  engine::gl::GlBackend* backend_ = nullptr;  // owned by the engine's render system
  std::unique_ptr<engine::PointerRouter> router_;
  int context_ = 0;             // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  int width_ = 0, height_ = 0;  // canvas pixels
  double css_width_ = 1, css_height_ = 1;
  TouchIds touches_;  // touch identifiers -> pointer ids
  bool gestured_ = false;
  bool hidden_ = false;
  bool context_lost_ = false;
  int restores_ = 0;
  int samples_ = 1;
  double safe_left_ = 0, safe_top_ = 0, safe_right_ = 0, safe_bottom_ = 0;  // CSS px

  // The render scale: a fraction of the capped device pixel ratio, never below one pixel per
  // CSS px, moved after each window of frames.
  double render_scale_ = 1.0;
  double pixel_ratio_ = 1.0;
  int most_width_ = 4096, most_height_ = 4096;  // the largest canvas in pixels (ReadBufferLimits)
  std::vector<double> intervals_, works_;

  // Sound: see BrowserAudio.cpp.
  void AttachAudio(engine::Engine& engine);
  void DetachAudio();
  /// The Ogg sounds of the page's package are announced with their shapes as later sounds
  /// (Resources::ExpectLaterSound), so the boot plays silent clips of their length and decodes
  /// none: nothing is heard before the first stage is drawn (the sound opens then), and decoding
  /// them was a tenth of a second of a slow phone's boot. A file whose shape cannot be read is
  /// decoded when loaded, as ever, with its error.
  void DeferSounds(engine::Engine& engine);
  /// Gives the clips of one deferred file their samples (from then on loads decode it).
  void DecodeDeferredSound(engine::Engine& engine);
  std::vector<std::string> deferred_sounds_;
  engine::OpenAlAudioBackend* audio_ = nullptr;  // owned by the engine's audio system
  int play_listener_ = -1;
};

}  // namespace app
