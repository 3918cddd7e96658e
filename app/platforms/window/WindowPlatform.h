#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/Options.h"
#include "app/common/Platform.h"
#include "app/common/TouchIds.h"

namespace engine {
class Engine;
class PointerRouter;
namespace gl {
class GlBackend;
class UiRenderer;
}  // namespace gl
}  // namespace engine

namespace app {

class Window;

/// Whether a window can be opened here (a display is named in the environment).
bool DisplayAvailable();

/// The game in an SDL2 window: installs the GL renderer and the SDL audio device in the engine,
/// delivers mouse and touch (through the overlay-aware pointer router) and the development keys
/// (F1 development menu hook, F2 statistics display, F12 screenshot into the data directory's
/// screenshots/ folder). In Offscreen mode (a screenshot or a benchmark) it draws without sound
/// and without waiting.
///
/// Order of use: Open before the engine is built (so a failure can still fall back to a headless
/// engine), then as any platform.
class WindowPlatform final : public Platform {
 public:
  WindowPlatform(const Options& options, Mode mode);
  ~WindowPlatform() override;

  bool Open(std::string* error);

  Mode mode() const override { return mode_; }
  bool Attach(engine::Engine& engine, std::string* error) override;
  void Detach() override;
  bool PumpEvents() override;
  void Present() override;
  void Pace() override;

  /// The renderer, between Attach and Detach.
  engine::gl::GlBackend* backend() const { return backend_; }
  /// Where the window's presses go (the overlay panels first); bots press through it too.
  engine::PointerRouter* router() const { return router_.get(); }
  /// Writes the frame the engine drew last into a PNG file.
  bool SaveScreenshot(const std::string& file, std::string* error);
  /// Whether the context draws on the CPU (every pixel counts).
  bool SoftwareRenderer() const;

 private:
  void UpdateScreen();
  void DrawDebug(engine::gl::UiRenderer& ui, int width, int height);
  void SaveF12Screenshot();

  Options options_;
  Mode mode_;
  std::unique_ptr<Window> window_;
  engine::Engine* engine_ = nullptr;
  engine::gl::GlBackend* backend_ = nullptr;  // owned by the engine's render system
  std::unique_ptr<engine::PointerRouter> router_;
  TouchIds fingers_;  // SDL finger ids -> pointer ids
  bool debug_shown_ = false;
  std::vector<double> recent_ms_;  // frame-to-frame times for the statistics display
  double previous_start_ = -1;
  double deadline_ = -1;  // seconds of the steady clock when the next frame is due
};

}  // namespace app
