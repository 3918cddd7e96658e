/*
 * Runs the game in an SDL window: input goes in through the pointer router and window hooks,
 * finished frames come out through the GL backend. Open creates the window and its GL context,
 * then Attach hands the renderer, sound and HTTP to the engine; PumpEvents, Present and Pace use
 * what those two set up, so they must come later. Each pump also copies the drawable size into the
 * engine's screen state and records the frame time that DrawDebug shows. Detach undoes the setup
 * in reverse, with the window last.
 */
#include "WindowPlatform.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Window.h"
#include "app/common/GameOverlays.h"
#include "app/common/Platforms.h"
#include "app/platforms/headless/CurlHttp.h"
#include "app/platforms/offscreen/OffscreenPlatform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/PointerRouter.h"
#include "engine/render/gl/Screenshot.h"
#include "engine/render/gl/WindowHooks.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Application.h"

namespace app {

namespace {

// Seconds on a clock that never jumps backwards. Its zero point is arbitrary, so only differences
// between two calls mean anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Text longer than 31 characters is cut off by snprintf rather than overrunning the buffer.
std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

}  // namespace

bool BuildHasWindow() { return true; }

// A variable that is set but empty counts as no display. This only reads the environment; opening
// the window can still fail.
bool DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// On failure the half-built platform is destroyed on return, and the reason stays in `error`.
std::unique_ptr<Platform> OpenWindowPlatform(const Options& options, bool offscreen, std::string* error) {
  std::unique_ptr<WindowPlatform> window =
      offscreen ? std::make_unique<OffscreenPlatform>(options) : std::make_unique<WindowPlatform>(options);
  if (!window->Open(error)) return nullptr;
  return window;
}

WindowPlatform::WindowPlatform(const Options& options) : options_(options) {}

// Detach may already have run; it then finds no engine and no window and does nothing.
WindowPlatform::~WindowPlatform() { Detach(); }

// False until Open has succeeded, as there is no context to ask yet.
bool WindowPlatform::SoftwareRenderer() const { return window_ && window_->SoftwareRenderer(); }

bool WindowPlatform::Open(std::string* error) {
#if defined(__GLIBC__)
  // The software rasteriser (and some drivers) allocate and free buffers of several megabytes
  // every frame; by default glibc hands each back to the kernel and faults fresh zeroed pages
  // in again, which costs milliseconds per frame. Keep such blocks in the heap instead.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  // 512 << 20 is 512 MiB: free memory at the top of the heap is returned to the kernel only beyond
  // that.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
  WindowConfig wc;
  wc.width = options_.window_width;
  wc.height = options_.window_height;
  // capabilities() is virtual, so a derived platform that does not run in real time asks for no
  // vsync here and is not held to the display's refresh.
  wc.vsync = capabilities().real_time;
  window_ = Window::Open(wc, error);
  return window_ != nullptr;
}

// Needs a successful Open. If the backend fails to initialise, engine_ is already set but backend_
// is still null, a state Detach can handle.
bool WindowPlatform::Attach(engine::Engine& engine, std::string* error) {
  engine_ = &engine;
  auto backend = std::make_unique<engine::gl::GlBackend>(engine);
  // Multisampled edges cost little on a GPU; the software rasteriser (Xvfb, no GPU) pays per
  // sample, so play and benchmarks there keep one sample per pixel. Screenshots always get
  // smooth edges: their time does not matter.
  int samples = !options_.screenshot.empty() ? 4 : window_->SoftwareRenderer() ? 1 : 4;
  // The environment overrides the choice above. "8" gives 8 samples, while "0" or text without a
  // leading number parses as 0 and is raised to 1.
  if (const char* s = std::getenv("TALLORDER_MSAA"); s && *s) samples = std::max(1, std::atoi(s));
  if (!backend->Init(samples, error)) return false;
  // The callback holds `this`, so the backend must not draw after this object is gone; Detach
  // takes it out of the engine first.
  backend->draw_debug = [this](engine::gl::UiRenderer& ui, int w, int h) { DrawDebug(ui, w, h); };
  if (const char* p = std::getenv("TALLORDER_PROFILE"); p && *p && *p != '0') backend->set_profiling(true);
  // Keep the plain pointer before the move below gives ownership to the render system.
  backend_ = backend.get();
  engine.GetOrAddModule<engine::RenderSystem>().SetBackend(std::move(backend));
  router_ = std::make_unique<engine::PointerRouter>(engine);
  // Must follow the assignment of backend_, which UpdateScreen resizes.
  UpdateScreen();
  engine::Log::Info("window: " + window_->Description() + (window_->vsync() ? ", vsync" : ", no vsync"));

  // Sound is optional: a device that cannot be opened is logged and Attach still succeeds.
  if (capabilities().has_display && capabilities().real_time) {
    std::string audio_error;
    if (auto audio = engine::SdlAudioBackend::Open(&audio_error))
      engine.GetOrAddModule<engine::AudioSystem>().SetBackend(std::move(audio));
    else
      engine::Log::Warning("window: no sound (" + audio_error + ")");
  }
  game::InstallHttp(engine, std::make_unique<CurlHttp>());
  ConnectGameOverlays(engine);
  // Makes SDL send the SDL_TEXTINPUT events that PumpEvents passes to on_text.
  SDL_StartTextInput();
  return true;
}

void WindowPlatform::Detach() {
  if (engine_) {
    // The renderer's GL objects and the audio device must go before the context and SDL do.
    if (auto* audio = engine_->GetModule<engine::AudioSystem>(); audio && !audio->null_backend())
      audio->SetBackend(std::make_unique<engine::NullAudioBackend>());
    if (auto* rs = engine_->GetModule<engine::RenderSystem>()) rs->SetBackend(nullptr);
    // The render system owned the backend, so this pointer must not outlive the call above.
    backend_ = nullptr;
    router_.reset();
    engine_ = nullptr;
  }
  window_.reset();
}

void WindowPlatform::UpdateScreen() {
  int pw = 0, ph = 0;
  window_->DrawableSize(&pw, &ph);
  // A drawable size of zero would give the renderer an empty target, so each side is at least one
  // pixel.
  pw = std::max(1, pw);
  ph = std::max(1, ph);
  engine::ScreenState& s = engine_->screen();
  s.width = pw;
  s.height = ph;
  float ddpi = 0;
  // When the display reports no DPI, s.dpi keeps the value it had.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_->sdl()), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
    int ww = 0, wh = 0;
    window_->Size(&ww, &wh);
    // Scales the display's DPI by pixels per point: 96 DPI with a 540 point window and a 1080
    // pixel drawable gives 96 * 2 = 192.
    s.dpi = ddpi * (ww > 0 ? static_cast<float>(pw) / ww : 1.0f);
  }
  backend_->Resize(pw, ph);
}

// The frame count in the name keeps two shots taken within the same second apart.
void WindowPlatform::SaveF12Screenshot() {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path dir = engine_->config().data_dir / "screenshots";
  std::error_code ec;
  // The error_code overload reports a failure in `ec` instead of throwing out of the event loop.
  std::filesystem::create_directories(dir, ec);
  std::string file =
      (dir / (std::string("tallorder-") + stamp + "-" + std::to_string(engine_->time().frame_count) + ".png")).string();
  std::string err;
  if (SaveScreenshot(file, &err))
    engine::Log::Info("screenshot: " + file);
  else
    engine::Log::Error("screenshot: " + err);
}

// Returns false when the run should end: on a quit event or a lost window. Both skip the
// UpdateScreen at the end.
bool WindowPlatform::PumpEvents() {
  const double start = Now();
  // The first call has no earlier start (-1) and records nothing. Later calls add the time since
  // the previous pump, and the list keeps the newest 60.
  if (previous_start_ >= 0) recent_ms_.push_back((start - previous_start_) * 1000.0);
  previous_start_ = start;
  if (recent_ms_.size() > 60) recent_ms_.erase(recent_ms_.begin());

  // Both sizes are read once, before the loop, so all mouse events of this pump are mapped with
  // the same pair.
  int ww = 1, wh = 1, pw = 1, ph = 1;
  window_->Size(&ww, &wh);
  window_->DrawableSize(&pw, &ph);
  engine::Vector2 win{static_cast<float>(ww), static_cast<float>(wh)};
  engine::Vector2 px{static_cast<float>(pw), static_cast<float>(ph)};
  auto map = [&](int x, int y) {
    return engine::WindowPointToScreen({static_cast<float>(x), static_cast<float>(y)}, win, px);
  };
  SDL_Event e;
  // The loss is tested after each poll, so an event fetched once the window is gone is not
  // handled.
  while (SDL_PollEvent(&e) && !window_->lost()) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_->SetApplicationFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          router_->ReleaseAll();
          engine_->SetApplicationFocus(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_->SetApplicationPause(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine_->SetApplicationPause(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also turns touches into mouse events marked SDL_TOUCH_MOUSEID. Skipping those keeps
        // a finger from pressing twice, once as itself and once as pointer 0, the mouse.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          router_->Down(0, map(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          router_->Up(0, map(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) router_->Move(0, map(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      // The y axis is flipped to count up from the bottom: on a 1080x1920 drawable, a finger at
      // (0.25, 0.25) lands at (270, 1440).
      case SDL_FINGERUP: {
        // Finger positions are fractions of the window, origin top-left.
        engine::Vector2 p{e.tfinger.x * px.x, (1.0f - e.tfinger.y) * px.y};
        // Only a finger going down may claim a new pointer id; a negative result drops the event.
        int id = fingers_.Find(static_cast<std::int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN)
          router_->Down(id, p);
        else if (e.type == SDL_FINGERMOTION)
          router_->Move(id, p);
        else {
          router_->Up(id, p);
          fingers_.Release(static_cast<std::int64_t>(e.tfinger.fingerId));
        }
        break;
      }
      case SDL_TEXTINPUT: engine::WindowHooks::Of(*engine_).on_text(e.text.text); break;
      case SDL_KEYDOWN:
        // Handled before the repeat check, so holding backspace keeps deleting while the function
        // keys below act once per press.
        if (e.key.keysym.sym == SDLK_BACKSPACE) engine::WindowHooks::Of(*engine_).on_backspace();
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F1) {
          engine::WindowHooks::Of(*engine_).on_development_menu();
        } else if (e.key.keysym.sym == SDLK_F2) {
          debug_shown_ = !debug_shown_;
          // Pass timings are collected only while the display shows them; this also replaces the
          // setting made from TALLORDER_PROFILE.
          backend_->set_profiling(debug_shown_);
          engine::WindowHooks::Of(*engine_).on_debug_overlay(debug_shown_);
        } else if (e.key.keysym.sym == SDLK_F12) {
          SaveF12Screenshot();
        }
        break;
      default: break;
    }
  }
  if (window_->lost()) {
    engine::Log::Error("window: the display's connection was lost (the window was destroyed from outside)");
    // Exit code 1 marks the run as failed, unlike closing the window, which sets no code here.
    engine_->application().Quit(1);
    return false;
  }
  // Refreshing the size on every pump picks up resizes without handling a resize event.
  UpdateScreen();
  return true;
}

bool WindowPlatform::SaveScreenshot(const std::string& file, std::string* error) {
  return engine::gl::WritePng(file, backend_->ReadFrame(), error);
}

void WindowPlatform::Present() {
  if (window_->lost()) return;
  backend_->Present();
  window_->Swap();
  // A benchmark times the frame the GPU really finished.
  if (options_.bench_frames > 0) glFinish();
}

void WindowPlatform::Pace() {
  if (!capabilities().real_time) return;
  // Pace to the application's frame rate unless the display's refresh already does.
  int target = engine_->application().target_frame_rate;
  // A target of zero or less means no limit.
  if (target <= 0) return;
  SDL_DisplayMode display{};
  bool vsync_paces = window_->vsync() &&
                     SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_->sdl()), &display) == 0 &&
                     display.refresh_rate > 0 && display.refresh_rate <= target + 1;
  // With a target of 60, vsync at 60 or 61 Hz is enough. At 144 Hz, or when the rate is unknown
  // (0), the sleep below does the pacing.
  if (vsync_paces) return;
  const double period = 1.0 / target;
  const double now = Now();
  // Stepping from the last deadline, not from now, keeps small oversleeps from adding up. At 60
  // fps with a deadline of 1.000 s, a call at 1.010 moves it to 1.0167 and sleeps 6.7 ms; a call
  // at 1.050 is over a period late, so the deadline becomes 1.050 and there is no sleep.
  deadline_ = deadline_ < 0 ? now + period : deadline_ + period;
  if (deadline_ < now - period) deadline_ = now;  // fell behind: do not rush to catch up
  if (deadline_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(deadline_ - now));
}

// Called by the backend through draw_debug, installed in Attach; draws nothing until F2 turns the
// display on.
void WindowPlatform::DrawDebug(engine::gl::UiRenderer& ui, int /*width*/, int height) {
  if (!debug_shown_) return;
  double avg = 0;
  for (double v : recent_ms_) avg += v;
  // The rate comes from the mean frame time, not a mean of rates: an average of 20 ms shows as
  // 50.0 FPS. Before the first sample both show 0.
  avg = recent_ms_.empty() ? 0 : avg / recent_ms_.size();
  const auto& st = backend_->scene_stats();
  std::string text = "FPS " + Fixed(avg > 0 ? 1000.0 / avg : 0.0, 1) + "   " + Fixed(avg, 2) + " ms   (shadow " +
                     Fixed(st.shadow_ms, 1) + ", scene " + Fixed(st.opaque_ms + st.transparent_ms, 1) + ", ui " +
                     Fixed(backend_->ui_ms(), 1) + ")\n" + "draws " + std::to_string(st.draw_calls) + "   instances " +
                     std::to_string(st.instances) + "   casters " + std::to_string(st.shadow_casters) + "\n" +
                     "objects " + std::to_string(engine_->object_count()) + "   frame " +
                     std::to_string(engine_->time().frame_count) + "   timeScale " +
                     Fixed(engine_->time().time_scale, 2) + "\n" + "screen " + std::to_string(engine_->screen().width) +
                     "x" + std::to_string(engine_->screen().height);
  float s = backend_->ui_scale();
  // All measures scale with s. At s = 1 and height 960 the box spans y 758 to 948, leaving a
  // margin of 12.
  engine::Rect box(12 * s, height - 12 * s - 190 * s, 760 * s, 190 * s);
  ui.DrawBox(box, engine::Color(0.05f, 0.06f, 0.08f, 0.72f), 14 * s);
  ui.DrawLabel(text, engine::Rect(box.x + 18 * s, box.y + 10 * s, box.width - 36 * s, box.height - 20 * s), 30 * s,
               engine::Color(0.85f, 1.0f, 0.85f, 1.0f), engine::TextAnchor::MiddleLeft);
}

}  // namespace app
