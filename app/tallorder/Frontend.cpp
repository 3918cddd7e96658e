/*
 * Plays the game in an SDL window, or runs it there for a screenshot or a benchmark. The window
 * opens first, Attach then hands a GL renderer and, for interactive play, a sound device to the
 * engine, and Run repeats input, step, draw and swap until something ends the run. The engine's
 * render system owns the renderer while this class keeps a plain pointer to it, so Detach must run
 * while the engine is still alive. The frame loop, the statistics display and the screenshots all
 * work through that pointer.
 */
#include "Frontend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <time.h>
#include <filesystem>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Window.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/PointerRouter.h"
#include "engine/render/gl/WindowHooks.h"
#ifdef TALLORDER_HAS_SDL_AUDIO
#include "engine/audio/sdl/SdlAudioBackend.h"
#endif
#ifdef TALLORDER_HAS_GAME
#include "FrontendGame.h"
#endif

namespace tallorder {

namespace {
using Clock = std::chrono::steady_clock;
// The step of every frame in screenshot and benchmark runs, and of the first frame in interactive
// play.
constexpr double kFixedFrame = 1.0 / 60.0;
// Frames a benchmark runs before it starts timing: the boot, the first shader builds and glyphs.
constexpr std::int64_t kBenchWarmupFrames = 60;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread; with the software rasteriser on this thread (LP_NUM_THREADS=0)
// it measures the frame's work independently of what else the machine runs.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

std::string Fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}
}  // namespace

bool DisplayAvailable() {
  // A variable that is set but empty counts as no display.
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

Frontend::Frontend(const Options& options) : options_(options) {}

// Does nothing more if Detach has already run. Otherwise it still uses the engine, which must not
// have been destroyed before this object.
Frontend::~Frontend() { Detach(); }

// Decides vsync, sound, real or fixed time steps and pacing, so these stay consistent within one
// run.
bool Frontend::interactive() const { return options_.screenshot.empty() && options_.bench_frames <= 0; }

bool Frontend::OpenWindow(std::string* error) {
#if defined(__GLIBC__)
  // The software rasteriser (and some drivers) allocate and free buffers of several megabytes
  // every frame; by default glibc hands each back to the kernel and faults fresh zeroed pages
  // in again, which costs milliseconds per frame. Keep such blocks in the heap instead.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  // Free space at the top of the heap goes back to the kernel only once it exceeds 512 MiB.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
  WindowConfig wc;
  wc.width = options_.window_width;
  wc.height = options_.window_height;
  // Without vsync the swap does not wait for the display's refresh, which would otherwise hide the
  // real cost of a benchmark frame.
  wc.vsync = interactive();
  window_ = Window::Open(wc, error);
  return window_ != nullptr;
}

// Needs the window from a successful OpenWindow. `engine_` is set before anything can fail, so
// Detach also cleans up after a failed Attach.
bool Frontend::Attach(engine::Engine& engine, std::string* error) {
  engine_ = &engine;
  auto backend = std::make_unique<engine::gl::GlBackend>(engine);
  // Multisampled edges cost little on a GPU; the software rasteriser (Xvfb, no GPU) pays per
  // sample, so play and benchmarks there keep one sample per pixel. Screenshots always get
  // smooth edges: their time does not matter.
  int samples = !options_.screenshot.empty() ? 4 : window_->SoftwareRenderer() ? 1 : 4;
  // The variable overrides the choice above, for screenshots too. Text that is not a number reads
  // as 0 and becomes 1 sample.
  if (const char* s = std::getenv("TALLORDER_MSAA"); s && *s) samples = std::max(1, std::atoi(s));
  if (!backend->Init(samples, error)) return false;
  // The hook captures `this`, so the renderer must not draw after this object is gone; Detach
  // takes it out of the engine first.
  backend->draw_debug = [this](engine::gl::UiRenderer& ui, int w, int h) { DrawDebug(ui, w, h); };
  if (const char* p = std::getenv("TALLORDER_PROFILE"); p && *p && *p != '0') backend->set_profiling(true);
  // Taken before the move below, which passes on ownership but leaves the object where it is.
  backend_ = backend.get();
  engine.GetOrAddModule<engine::RenderSystem>().SetBackend(std::move(backend));
  router_ = std::make_unique<engine::PointerRouter>(engine);
  // Comes after `backend_` is set because it resizes the renderer; the engine thus knows the real
  // screen size before its first step.
  UpdateScreen();
  engine::Log::Info("window: " + window_->Description() + (window_->vsync() ? ", vsync" : ", no vsync"));

#ifdef TALLORDER_HAS_SDL_AUDIO
  if (interactive()) {
    std::string audio_error;
    if (auto audio = engine::SdlAudioBackend::Open(&audio_error))
      engine.GetOrAddModule<engine::AudioSystem>().SetBackend(std::move(audio));
    else
      engine::Log::Warning("window: no sound (" + audio_error + ")");
  }
#endif
#ifdef TALLORDER_HAS_GAME
  ConnectGame(engine);
#endif
  return true;
}

// A second call returns at once, because `engine_` is cleared here.
void Frontend::Detach() {
  if (!engine_) return;
  // The renderer's GL objects and the audio device must go before the context and SDL do.
  if (auto* audio = engine_->GetModule<engine::AudioSystem>(); audio && !audio->null_backend())
    audio->SetBackend(std::make_unique<engine::NullAudioBackend>());
  if (auto* rs = engine_->GetModule<engine::RenderSystem>()) rs->SetBackend(nullptr);
  backend_ = nullptr;
  router_.reset();
  engine_ = nullptr;
  window_.reset();
}

// Called for every frame, so a resized window or a move to another display is picked up without
// handling an event for it.
void Frontend::UpdateScreen() {
  int pw = 0, ph = 0;
  window_->DrawableSize(&pw, &ph);
  // A size of zero is raised to 1, so the renderer and the code that divides by the screen size
  // don't meet a zero.
  pw = std::max(1, pw);
  ph = std::max(1, ph);
  engine::ScreenState& s = engine_->screen();
  s.width = pw;
  s.height = ph;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_->sdl()), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
    int ww = 0, wh = 0;
    window_->Size(&ww, &wh);
    // The display's value is scaled to drawable pixels: 96 dpi with a window 540 points wide and a
    // drawable of 1080 gives 192. If the query fails, the previous dpi stays.
    s.dpi = ddpi * (ww > 0 ? static_cast<float>(pw) / ww : 1.0f);
  }
  backend_->Resize(pw, ph);
}

// Gives each finger on the glass the lowest pointer id not in use. With ids 0 and 1 held, lifting
// the first finger frees 0 and the next touch gets 0 again. With `create` false an unknown finger
// gives -1, and the caller drops its event.
int Frontend::FingerPointer(std::int64_t finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 0;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [f, p] : fingers_) taken = taken || p == id;
    if (!taken) break;
  }
  fingers_[finger] = id;
  return id;
}

// Empties the SDL queue before the frame's step. Returns false as soon as the window is asked to
// close, leaving later events unread.
bool Frontend::PumpEvents() {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  window_->Size(&ww, &wh);
  window_->DrawableSize(&pw, &ph);
  engine::Vector2 win{static_cast<float>(ww), static_cast<float>(wh)};
  engine::Vector2 px{static_cast<float>(pw), static_cast<float>(ph)};
  auto map = [&](int x, int y) { return engine::WindowPointToScreen({static_cast<float>(x), static_cast<float>(y)}, win, px); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_->SetApplicationFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // The button or finger may be lifted while another window has the focus, so presses are
          // released here, before the game hears of the loss.
          router_->ReleaseAll();
          engine_->SetApplicationFocus(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_->SetApplicationPause(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine_->SetApplicationPause(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. Without this test one
        // touch would press twice, once as the mouse and once as a finger.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) router_->Down(0, map(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) router_->Up(0, map(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) router_->Move(0, map(e.motion.x, e.motion.y));
        break;
      // SDL counts y downwards and the screen counts it upwards: on a screen 1920 pixels high, a
      // touch at 0.25 lands at 1440.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are fractions of the window, origin top-left.
        engine::Vector2 p{e.tfinger.x * px.x, (1.0f - e.tfinger.y) * px.y};
        // Only a finger going down may claim an id; a motion or lift without a known press is
        // ignored.
        int id = FingerPointer(static_cast<std::int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) router_->Down(id, p);
        else if (e.type == SDL_FINGERMOTION) router_->Move(id, p);
        else {
          router_->Up(id, p);
          // Erased after Up, which still needs the id; from here on another finger can take it.
          fingers_.erase(static_cast<std::int64_t>(e.tfinger.fingerId));
        }
        break;
      }
      case SDL_KEYDOWN:
        // A held key sends repeats, which would flip the F2 display on and off and write a series
        // of F12 screenshots.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F1) {
          engine::WindowHooks::Of(*engine_).on_development_menu();
        } else if (e.key.keysym.sym == SDLK_F2) {
          debug_shown_ = !debug_shown_;
          // The pass times shown in the display are measured only while profiling is on. This is
          // the same switch TALLORDER_PROFILE sets at the start.
          backend_->set_profiling(debug_shown_);
          engine::WindowHooks::Of(*engine_).on_debug_overlay(debug_shown_);
        } else if (e.key.keysym.sym == SDLK_F12) {
          std::time_t now = std::time(nullptr);
          char stamp[32];
          std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
          std::filesystem::path dir = engine_->config().data_dir / "screenshots";
          std::error_code ec;
          std::filesystem::create_directories(dir, ec);
          // The frame number keeps two screenshots taken within the same second apart.
          std::string file = (dir / (std::string("tallorder-") + stamp + "-" +
                                     std::to_string(engine_->time().frame_count) + ".png")).string();
          std::string err;
          if (SaveScreenshot(file, &err)) engine::Log::Info("screenshot: " + file);
          else engine::Log::Warning(err);
        }
        break;
      default: break;
    }
  }
  return true;
}

// Reads the picture from the renderer, not from the window, so Run can call it before the frame is
// presented.
bool Frontend::SaveScreenshot(const std::string& file, std::string* error) {
  return engine::gl::WritePng(file, backend_->ReadFrame(), error);
}

// Called by the renderer through its `draw_debug` hook. The rate comes from the mean of the recent
// frame-to-frame times: a mean of 20 ms shows as 50.0 FPS, and with no times yet both show 0.
void Frontend::DrawDebug(engine::gl::UiRenderer& ui, int /*width*/, int height) {
  if (!debug_shown_) return;
  double avg = 0;
  for (double v : recent_ms_) avg += v;
  avg = recent_ms_.empty() ? 0 : avg / recent_ms_.size();
  const auto& st = backend_->scene_stats();
  std::string text = "FPS " + Fixed(avg > 0 ? 1000.0 / avg : 0.0, 1) + "   " + Fixed(avg, 2) + " ms   (shadow " +
                     Fixed(st.shadow_ms, 1) + ", scene " + Fixed(st.opaque_ms + st.transparent_ms, 1) + ", ui " +
                     Fixed(backend_->ui_ms(), 1) + ")\n" +
                     "draws " + std::to_string(st.draw_calls) + "   instances " + std::to_string(st.instances) +
                     "   casters " + std::to_string(st.shadow_casters) + "\n" + "objects " +
                     std::to_string(engine_->object_count()) + "   frame " + std::to_string(engine_->time().frame_count) +
                     "   timeScale " + Fixed(engine_->time().time_scale, 2) + "\n" +
                     "screen " + std::to_string(engine_->screen().width) + "x" + std::to_string(engine_->screen().height);
  float s = backend_->ui_scale();
  // With a scale of 1 and a height of 1920 the box runs from y 1718 to 1908, which leaves 12 units
  // to the top edge.
  engine::Rect box(12 * s, height - 12 * s - 190 * s, 760 * s, 190 * s);
  ui.DrawBox(box, engine::Color(0.05f, 0.06f, 0.08f, 0.72f), 14 * s);
  ui.DrawLabel(text, engine::Rect(box.x + 18 * s, box.y + 10 * s, box.width - 36 * s, box.height - 20 * s), 30 * s,
               engine::Color(0.85f, 1.0f, 0.85f, 1.0f), engine::TextAnchor::MiddleLeft);
}

// Each pass handles input, updates the screen size, lets `before_frame` add its input and steps
// the engine. The exits follow in a fixed order: screenshot, benchmark goal, quit request, frame
// limit. Only interactive play goes on to the pacing at the end.
int Frontend::Run() {
  const bool fixed = !interactive();
  const bool bench = options_.bench_frames > 0;
  Clock::time_point last = Clock::now();
  Clock::time_point deadline = last;
  Clock::time_point previous_start = last;
  bool first = true;
  for (;;) {
    Clock::time_point start = Clock::now();
    const double cpu_start = bench ? ThreadCpuMs() : 0.0;
    // Closing the window is a normal end with code 0, unless the game had already asked to quit
    // with a code of its own.
    if (!PumpEvents()) return engine_->application().quit_requested() ? engine_->application().exit_code() : 0;
    UpdateScreen();
    // A stall of 3 s advances the game by only 0.25 s, so one long pause doesn't become one huge
    // step. The first frame has no earlier one to measure from.
    double dt = fixed || first ? kFixedFrame : std::clamp(std::chrono::duration<double>(start - last).count(), 0.0, 0.25);
    first = false;
    last = start;
    before_frame();
    engine_->Step(dt);
    const std::int64_t frame = engine_->time().frame_count;

    // Tested after the step and before the swap: the picture is read from the renderer, so this
    // frame never has to reach the window.
    if (!options_.screenshot.empty() && frame >= options_.at_frame) {
      std::string err;
      if (!SaveScreenshot(options_.screenshot, &err)) {
        std::fprintf(stderr, "tallorder: %s\n", err.c_str());
        return 1;
      }
      std::fprintf(stderr, "tallorder: screenshot %s (%dx%d, frame %lld)\n", options_.screenshot.c_str(),
                   backend_->width(), backend_->height(), static_cast<long long>(frame));
      return 0;
    }
    backend_->Present();
    window_->Swap();
    // GL calls may return before the GPU has done the work; waiting here puts that work into this
    // frame's time.
    if (bench) glFinish();
    double frame_ms = Ms(Clock::now() - start);
    // Measured from start to start, so it includes the pacing sleep, which `frame_ms` leaves out.
    // The first frame is skipped because its predecessor is only the moment Run began.
    if (frame > 1) recent_ms_.push_back(Ms(start - previous_start));
    previous_start = start;
    // Keeps the last 60 times, which makes the displayed mean follow recent frames.
    if (recent_ms_.size() > 60) recent_ms_.erase(recent_ms_.begin());

    // Timing begins with frame 61, so a benchmark of 300 frames ends at frame 360.
    if (bench && frame > kBenchWarmupFrames) {
      if (backend_->profiling()) {
        const auto& st = backend_->scene_stats();
        pass_ms_[0] += st.collect_ms;
        pass_ms_[1] += st.shadow_ms;
        pass_ms_[2] += st.opaque_ms;
        pass_ms_[3] += st.transparent_ms;
        pass_ms_[4] += st.post_ms;
        pass_ms_[5] += backend_->ui_ms();
      }
      bench_.Add(frame_ms);
      bench_cpu_.Add(ThreadCpuMs() - cpu_start);
      if (static_cast<std::int64_t>(bench_.count()) >= options_.bench_frames) {
        std::fprintf(stderr,
                     "tallorder: bench %zu frames at %dx%d: median %.2f ms, p99 %.2f ms, max %.2f ms, mean %.2f ms\n",
                     bench_.count(), backend_->width(), backend_->height(), bench_.Median(), bench_.P99(), bench_.Max(),
                     bench_.Mean());
        std::fprintf(stderr, "tallorder: bench main-thread CPU per frame: median %.2f ms, p99 %.2f ms\n",
                     bench_cpu_.Median(), bench_cpu_.P99());
        if (backend_->profiling()) {
          // The pass times are sums over the timed frames and are divided here; the draw and
          // instance counts printed with them are those of the last frame alone.
          double n = static_cast<double>(bench_.count());
          std::fprintf(stderr,
                       "tallorder: bench passes (mean ms): collect %.2f, shadow %.2f, opaque %.2f, transparent %.2f, "
                       "post %.2f, ui %.2f; %d draws, %d instances\n",
                       pass_ms_[0] / n, pass_ms_[1] / n, pass_ms_[2] / n, pass_ms_[3] / n, pass_ms_[4] / n,
                       pass_ms_[5] / n, backend_->scene_stats().draw_calls, backend_->scene_stats().instances);
        }
        return 0;
      }
    }
    if (engine_->application().quit_requested()) {
      if (!options_.screenshot.empty()) {
        std::fprintf(stderr, "tallorder: the game quit at frame %lld, before the screenshot frame %lld\n",
                     static_cast<long long>(frame), static_cast<long long>(options_.at_frame));
        // The wanted picture was not written, so even a quit with code 0 is reported as a failure.
        return engine_->application().exit_code() != 0 ? engine_->application().exit_code() : 1;
      }
      return engine_->application().exit_code();
    }
    // A negative limit means none; a limit of 0 still runs one frame, because the test follows the
    // step.
    if (options_.frames >= 0 && frame >= options_.frames) return 0;
    if (fixed) continue;

    // Pace to the application's frame rate unless the display's refresh already does.
    int target = engine_->application().target_frame_rate;
    // Without a positive target the loop does not sleep; only a swap that waits for vsync slows it
    // down.
    if (target <= 0) continue;
    SDL_DisplayMode mode{};
    // With a target of 60, a display at 60 or 61 Hz sets the pace through the swap. At 144 Hz, or
    // with an unknown refresh rate, the loop sleeps itself.
    bool vsync_paces = window_->vsync() &&
                       SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_->sdl()), &mode) == 0 &&
                       mode.refresh_rate > 0 && mode.refresh_rate <= target + 1;
    if (vsync_paces) continue;
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
    // The deadline moves on by whole periods rather than from the current time, so a sleep that
    // ends slightly late shortens the next one and the average rate holds.
    deadline += period;
    Clock::time_point now = Clock::now();
    // With a 20 ms period, a deadline of 120 ms at time 170 lies before 150 and is reset to 170,
    // so the sleep ends at once. A smaller delay is kept and made up.
    if (deadline < now - period) deadline = now;  // fell behind: do not rush to catch up
    std::this_thread::sleep_until(deadline);
  }
}

}  // namespace tallorder
