#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class Engine;
class PointerRouter;
namespace gl {
class GlBackend;
}  // namespace gl
}  // namespace engine

namespace app {

/// What a platform can do; the run loop, the engine's build and the observers ask these instead
/// of which platform it is, so a new platform is wired by its answers.
struct Capabilities {
  bool draws = false;           // renders frames: screenshots, benchmarks, the overlay panels
  bool has_display = false;     // its frames show on a screen someone can watch
  bool real_time = false;       // frames take the clock's time (otherwise a fixed 1/60 s each)
  bool person_answers = false;  // a person answers the SDKs' screens (otherwise simulated viewers)
};

/// A benchmark's figures (milliseconds), for the platform to report where its user reads them.
struct BenchFigures {
  std::int64_t frames = 0;
  int width = 0, height = 0;
  double median = 0, p99 = 0, max = 0, mean = 0;  // the whole frame: input, step, present
  double cpu_median = 0, cpu_p99 = 0;             // the main thread's CPU time per frame
  double interval_median = 0, interval_p99 = 0;   // from one frame's start to the next's
  bool profiled = false;                          // the renderer's passes were timed
  double passes[6] = {};                          // collect, shadow, opaque, transparent, post, ui (mean)
  int draw_calls = 0, instances = 0;              // of the last frame
};

/// What the run loop needs from where the game runs: a headless process, a desktop window, an
/// offscreen window (screenshots, benchmarks) or a browser page (app/platforms/<name>/; the
/// template there is the outline of a new one). Every member has the headless answer as its
/// default, so a platform overrides only what it has.
///
/// Order of use: Attach once the engine exists and before the first scene loads; the run loop
/// then calls PumpEvents, (the frame), Present and Pace once per frame on the main thread;
/// Detach before the engine goes.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual Capabilities capabilities() const { return {}; }
  /// Where a person's preferences and event log live when no option names a folder; by default
  /// the desktop's ($XDG_DATA_HOME/tallorder, else ~/.local/share/tallorder).
  virtual std::filesystem::path DataDir() const;

  /// Installs the platform's services in `engine` — renderer, sound device, input, the Android
  /// bridge's far side; false with a reason.
  virtual bool Attach(engine::Engine& engine, std::string* error) {
    (void)engine;
    (void)error;
    return true;
  }
  /// Takes out what Attach installed (GL objects and devices go before their context).
  virtual void Detach() {}
  /// Delivers the platform's input to the engine; false once the person closed the window.
  virtual bool PumpEvents() { return true; }
  /// Shows the frame the engine drew.
  virtual void Present() {}
  /// Waits until the next frame is due (a window not paced by the display's refresh).
  virtual void Pace() {}

  /// A platform that draws: its renderer and the router its presses go through (the bot's hand
  /// presses there too), between Attach and Detach; null elsewhere.
  virtual engine::gl::GlBackend* renderer() const { return nullptr; }
  virtual engine::PointerRouter* pointer_router() const { return nullptr; }
  /// Where a benchmark's figures go; by default three lines on standard error.
  virtual void ReportBench(const BenchFigures& figures);
};

}  // namespace app
