#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Options.h"
#include "engine/render/gl/FrameTimes.h"

namespace engine {
class Engine;
class PointerRouter;
namespace gl {
class GlBackend;
class UiRenderer;
}  // namespace gl
}  // namespace engine

namespace tallorder {

class Window;

/// Whether a window can be opened here (a display is named in the environment).
bool DisplayAvailable();

/// The game in a window: opens it, installs the GL renderer and the SDL audio device in the
/// engine, and runs the frame loop with real time, mouse and touch, and the development keys
/// (F1 development menu hook, F2 statistics display, F12 screenshot). With --screenshot or
/// --bench-frames it runs fixed 1/60 s frames without waiting instead and exits when done.
///
/// Order of use: OpenWindow before the engine is built (so a failure can still fall back to a
/// headless engine), Attach once the engine exists, Run after the scene is loaded, then Detach
/// before the engine goes.
class Frontend {
 public:
  explicit Frontend(const Options& options);
  ~Frontend();

  bool OpenWindow(std::string* error);
  /// Whether the run is played by a person (not a screenshot or benchmark run).
  bool interactive() const;
  bool Attach(engine::Engine& engine, std::string* error);
  /// Runs frames until the application quits, the window closes or the run's goal is reached;
  /// returns the exit code.
  int Run();
  /// Takes the renderer and the audio device out of the engine and closes the window.
  void Detach();

  /// Runs before each frame's step, after the window's own input (a bot feeds its input here).
  std::function<void()> before_frame = [] {};

 private:
  bool PumpEvents();
  void UpdateScreen();
  void DrawDebug(engine::gl::UiRenderer& ui, int width, int height);
  bool SaveScreenshot(const std::string& file, std::string* error);
  int FingerPointer(std::int64_t finger, bool create);

  Options options_;
  std::unique_ptr<Window> window_;
  engine::Engine* engine_ = nullptr;
  engine::gl::GlBackend* backend_ = nullptr;  // owned by the engine's render system
  std::unique_ptr<engine::PointerRouter> router_;
  std::unordered_map<std::int64_t, int> fingers_;  // SDL finger id -> pointer id
  bool debug_shown_ = false;
  std::vector<double> recent_ms_;  // frame-to-frame times for the statistics display
  engine::gl::FrameTimes bench_, bench_cpu_;
  double pass_ms_[6] = {};  // bench with profiling: collect, shadow, opaque, transparent, post, ui
};

}  // namespace tallorder
