#include "BrowserPlatform.h"

#include "FetchHttp.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/common/GameOverlays.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/gl/ContextRestore.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/PointerRouter.h"
#include "engine/render/gl/WindowHooks.h"

namespace app {

namespace {

enum Phase { kDown = 0, kMove = 1, kUp = 2, kCancel = 3 };

BrowserPlatform* Self(void* user) { return static_cast<BrowserPlatform*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? kDown
                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove
                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? kUp
                                                         : kCancel;
  // Browsers let a page start its sound inside touchend, not touchstart: both count.
  if (phase == kDown || phase == kUp) Self(user)->OnGesture();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (t.isChanged)
      Self(user)->OnPointer(phase, t.identifier, static_cast<double>(t.targetX), static_cast<double>(t.targetY));
  }
  // No scrolling, zooming or synthetic mouse events while playing; a cancel has no default to stop
  // (the browser only warns when asked to).
  return phase == kCancel ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
  const int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? kMove : kUp;
  if (phase != kMove) Self(user)->OnGesture();
  Self(user)->OnPointer(phase, -1, static_cast<double>(e->targetX), static_cast<double>(e->targetY));
  return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  Self(user)->OnGesture();
  Self(user)->OnKey(e->key);
  return std::strcmp(e->key, "F1") == 0 ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnFocusEvent(int type, const EmscriptenFocusEvent*, void* user) {
  Self(user)->OnFocus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Self(user)->OnVisible(!e->hidden);
  return EM_FALSE;
}

EM_BOOL OnContextLostEvent(int, const void*, void* user) {
  Self(user)->OnContextLost();
  return EM_TRUE;  // tells the browser the page will restore the context
}

EM_BOOL OnContextRestoredEvent(int, const void*, void* user) {
  Self(user)->OnContextRestored();
  return EM_TRUE;
}

// The browser's vibrator, where it has one.
// clang-format off
EM_JS(int, BrowserHasVibrator, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, BrowserVibrate, (double ms), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  hook.vibrations = (hook.vibrations || 0) + 1;
  if (typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});
// clang-format on

// clang-format off
EM_JS(void, PageBench, (int frames, int width, int height, double median, double p99, double raf_median,
                        double raf_p99), {
  var hook = (globalThis.tallorder = globalThis.tallorder || {});
  hook.bench = {frames : frames, width : width, height : height, median_ms : median, p99_ms : p99,
                animation_frame_median_ms : raf_median, animation_frame_p99_ms : raf_p99};
  console.log('tallorder: bench ' + frames + ' frames at ' + width + 'x' + height + ': median ' + median.toFixed(2) +
              ' ms, p99 ' + p99.toFixed(2) + ' ms (animation frames: median ' + raf_median.toFixed(2) + ' ms, p99 ' +
              raf_p99.toFixed(2) + ' ms)');
});
// clang-format on

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) { return EM_FALSE; }  // sizes are read every frame
EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void*) { return EM_FALSE; }

}  // namespace

BrowserPlatform::BrowserPlatform(std::string canvas, bool timing_frames)
    : canvas_(std::move(canvas)), timing_frames_(timing_frames) {}

void BrowserPlatform::ReportBench(const BenchFigures& f) {
  PageBench(static_cast<int>(f.frames), f.width, f.height, f.median, f.p99, f.interval_median, f.interval_p99);
}

BrowserPlatform::~BrowserPlatform() { Detach(); }

bool BrowserPlatform::Attach(engine::Engine& engine, std::string* error) {
  engine_ = &engine;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;  // the renderer draws into its own framebuffer and copies the picture in
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  // The renderer uses WebGL2's core only; switching on every extension the browser offers took
  // a tenth of a second of a slow phone's start.
  attrs.enableExtensionsByDefault = EM_FALSE;
  context_ = static_cast<int>(emscripten_webgl_create_context(canvas_.c_str(), &attrs));
  if (context_ <= 0) {
    *error = "this browser gives no WebGL2 context";
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  ReadBufferLimits();
  UpdateSize();

  auto backend = std::make_unique<engine::gl::GlBackend>(engine);
  // A software rasteriser pays for every sample; phones' tiled GPUs resolve them almost free.
  // clang-format off
  const int samples = EM_ASM_INT({
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : (gl ? gl.getParameter(gl.RENDERER) : "");
    return /SwiftShader|llvmpipe|Software/i.test(String(name)) ? 1 : 4;
  });
  // clang-format on
  samples_ = samples;
  backend->font_files = {"/fonts/UiFont.otf"};  // packed with the page: the UI's glyphs only
  if (!backend->Init(samples, error)) return false;
  backend_ = backend.get();
  engine.GetOrAddModule<engine::RenderSystem>().SetBackend(std::move(backend));
  backend_->Resize(width_, height_);
  DeferSounds(engine);
  router_ = std::make_unique<engine::PointerRouter>(engine);
  game::InstallHttp(engine, std::make_unique<FetchHttp>());
  ConnectGameOverlays(engine);

  const char* c = canvas_.c_str();
  emscripten_set_touchstart_callback(c, this, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(c, this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(c, this, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(c, this, EM_FALSE, OnTouch);
  emscripten_set_mousedown_callback(c, this, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(c, this, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnKeyDown);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocusEvent);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocusEvent);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
  emscripten_set_orientationchange_callback(this, EM_FALSE, OnOrientation);
  emscripten_set_webglcontextlost_callback(c, this, EM_FALSE, OnContextLostEvent);
  emscripten_set_webglcontextrestored_callback(c, this, EM_FALSE, OnContextRestoredEvent);

  // The bridge's vibrator is the browser's (an Android phone's browser has one; a desktop's not).
  auto& bridge = engine.GetOrAddModule<engine::AndroidBridge>();
  bridge.settings.has_vibrator = BrowserHasVibrator() != 0;
  bridge.on_call = [](const engine::AndroidBridge::Call& call) {
    if (call.target == "vibrator" && call.method == "vibrate") BrowserVibrate(static_cast<double>(call.arg));
  };
  engine::Log::Info("browser: WebGL2, " + std::to_string(width_) + "x" + std::to_string(height_) + " pixels, " +
                    std::to_string(samples) + " sample(s) per pixel");
  return true;
}

void BrowserPlatform::Detach() {
  if (!engine_) return;
  engine_->GetOrAddModule<engine::AndroidBridge>().on_call = [](const engine::AndroidBridge::Call&) {};
  emscripten_html5_remove_all_event_listeners();
  DetachAudio();
  if (auto* rs = engine_->GetModule<engine::RenderSystem>()) rs->SetBackend(nullptr);
  backend_ = nullptr;
  router_.reset();
  engine_ = nullptr;
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
  context_ = 0;
}

void BrowserPlatform::UpdateSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  const double device = std::max(1.0, emscripten_get_device_pixel_ratio());
  pixel_ratio_ = std::max(1.0, std::min(device, kMostPixelRatio) * render_scale_);
  css_width_ = std::max(1.0, w);
  css_height_ = std::max(1.0, h);
  // Beyond the device's largest drawing buffer the browser would cut the picture or stop
  // drawing: the whole canvas is drawn at a lower ratio instead.
  const double fit =
      std::min({1.0, most_width_ / (css_width_ * pixel_ratio_), most_height_ / (css_height_ * pixel_ratio_)});
  if (fit < 1.0) pixel_ratio_ *= fit;
  const int pw = std::clamp(static_cast<int>(std::floor(css_width_ * pixel_ratio_ + 0.5)), 1, most_width_);
  const int ph = std::clamp(static_cast<int>(std::floor(css_height_ * pixel_ratio_ + 0.5)), 1, most_height_);
  if (pw != width_ || ph != height_) {
    width_ = pw;
    height_ = ph;
    emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
    if (backend_) backend_->Resize(pw, ph);
  }
  if (engine_) {
    engine::ScreenState& s = engine_->screen();
    s.width = width_;
    s.height = height_;
    s.dpi = static_cast<float>(160.0 * device);  // a CSS pixel is about 1/160 inch on phones
    s.orientation = height_ >= width_ ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft;
    const double sx = width_ / css_width_, sy = height_ / css_height_;
    s.SetSafeInsets(static_cast<float>(safe_left_ * sx), static_cast<float>(safe_top_ * sy),
                    static_cast<float>(safe_right_ * sx), static_cast<float>(safe_bottom_ * sy));
  }
}

void BrowserPlatform::ReadBufferLimits() {
  // The smallest of the limits a frame's buffers meet, along one axis (0: width, 1: height).
  const auto most = [](int axis) {
    // clang-format off
    return EM_ASM_INT({
      var gl = GL.currentContext && GL.currentContext.GLctx;
      if (!gl) return 0;
      var v = gl.getParameter(gl.MAX_VIEWPORT_DIMS);
      return Math.min(gl.getParameter(gl.MAX_RENDERBUFFER_SIZE), gl.getParameter(gl.MAX_TEXTURE_SIZE), v ? v[$0] : 0);
    }, axis);
    // clang-format on
  };
  most_width_ = most(0);
  most_height_ = most(1);
  // A context that does not say: WebGL2's own minimum.
  if (most_width_ <= 0) most_width_ = 2048;
  if (most_height_ <= 0) most_height_ = 2048;
  engine::Log::Info("browser: drawing buffers up to " + std::to_string(most_width_) + "x" +
                    std::to_string(most_height_) + " pixels");
}

void BrowserPlatform::SetSafeInsets(double left, double top, double right, double bottom) {
  const auto css = [](double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
  safe_left_ = css(left);
  safe_top_ = css(top);
  safe_right_ = css(right);
  safe_bottom_ = css(bottom);
  UpdateSize();
}

void BrowserPlatform::NoteFrame(double interval_ms, double work_ms) {
  // A window of about a second; the scale moves by steps, with the framebuffers resized once a step.
  constexpr std::size_t WINDOW = 60;
  constexpr double kLate = 20.0;                      // ms between frames: below 50 per second
  constexpr double kRoom = 8.0;                       // ms of work: half a 60 Hz frame
  constexpr double kLowest = 0.5;                     // of the capped device ratio (never below one pixel per CSS px)
  if (interval_ms <= 0 || interval_ms > 250) return;  // a pause, not a slow frame
  intervals_.push_back(interval_ms);
  works_.push_back(work_ms);
  if (intervals_.size() < WINDOW) return;
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double interval = median(intervals_), work = median(works_);
  intervals_.clear();
  works_.clear();
  // One pixel per CSS px is as low as it goes (a screen at ratio 1 has nothing to give).
  const double capped = std::min(std::max(1.0, emscripten_get_device_pixel_ratio()), kMostPixelRatio);
  const double lowest = std::max(kLowest, 1.0 / capped);
  double scale = render_scale_;
  if (interval > kLate)
    scale = std::max(lowest, scale * 0.8);
  else if (work < kRoom && scale < 1.0)
    scale = std::min(1.0, scale * 1.15);
  if (scale == render_scale_) return;
  render_scale_ = scale;
  UpdateSize();
  engine::Log::Info("browser: render scale " + std::to_string(render_scale_).substr(0, 4) + " (" +
                    std::to_string(width_) + "x" + std::to_string(height_) + " pixels)");
}

void BrowserPlatform::OnContextLost() {
  if (context_lost_) return;
  context_lost_ = true;
  engine::Log::Warning("browser: the WebGL context was lost; waiting for the browser to restore it");
}

void BrowserPlatform::OnContextRestored() {
  if (!engine_) return;
  emscripten_webgl_make_context_current(context_);
  std::string error;
  backend_ = engine::gl::RebuildGlBackend(*engine_, samples_, width_, height_, &error);
  if (!backend_) {
    engine::Log::Error("browser: the renderer could not be rebuilt on the restored WebGL context: " + error);
    return;
  }
  context_lost_ = false;
  ++restores_;
  engine::Log::Info("browser: the WebGL context was restored and the renderer rebuilt");
}

bool BrowserPlatform::PumpEvents() {
  UpdateSize();
  return true;
}

void BrowserPlatform::Present() {
  if (timing_frames_) glFinish();  // the frame's GPU work counts
  if (backend_) backend_->Present();
}

void BrowserPlatform::OnPointer(int phase, long id, double css_x, double css_y) {
  if (!router_) return;
  // CSS pixels from the canvas's top-left corner to screen pixels from its bottom-left.
  const engine::Vector2 p{static_cast<float>(css_x / css_width_ * width_),
                          static_cast<float>((1.0 - css_y / css_height_) * height_)};
  int pointer = 0;
  if (id >= 0) {
    pointer = touches_.Find(id, phase == kDown);
    if (pointer < 0) return;
  }
  if (phase == kDown)
    router_->Down(pointer, p);
  else if (phase == kMove)
    router_->Move(pointer, p);
  else {
    if (phase == kCancel)
      router_->Cancel(pointer, p);
    else
      router_->Up(pointer, p);
    if (id >= 0) touches_.Release(id);
  }
}

void BrowserPlatform::CancelPresses() {
  if (router_) router_->CancelAll();
  touches_.Clear();
}

void BrowserPlatform::OnGesture() {
  if (audio_) audio_->Resume();  // cheap once running
  if (gestured_) return;
  gestured_ = true;
  on_first_gesture();
}

void BrowserPlatform::OnFocus(bool focused) {
  if (!engine_ || recorded_run) return;
  if (!focused) CancelPresses();
  engine_->SetApplicationFocus(focused);
}

void BrowserPlatform::OnVisible(bool visible) {
  if (!engine_) return;
  hidden_ = !visible && !recorded_run;  // a recorded run plays on behind other tabs
  if (!recorded_run) {
    if (!visible) CancelPresses();
    engine_->SetApplicationPause(!visible);
  }
  // A hidden page may never come back (phones end background tabs): what is unsaved goes now.
  if (!visible) engine_->prefs().Flush();
  if (audio_) {
    if (visible)
      audio_->Resume();  // allowed outside a gesture once the page has had one
    else
      audio_->Suspend();
  }
}

void BrowserPlatform::OnKey(const char* key) {
  if (engine_ && std::strcmp(key, "F1") == 0) engine::WindowHooks::Of(*engine_).on_development_menu();
}

}  // namespace app
