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

/// The game in an SDL2 window: installs the GL renderer and the SDL audio device in the engine,
/// delivers mouse and touch (through the overlay-aware pointer router) and the development keys
/// (F1 development menu hook, F2 statistics display, F12 screenshot into the data directory's
/// screenshots/ folder). The offscreen platform (app/platforms/offscreen) is this window drawing
/// without sound and without waiting, for a screenshot or a benchmark.
///
/// Order of use: Open before the engine is built (so a failure can still fall back to a headless
/// engine), then as any platform.
class WindowPlatform : public Platform {
 public:
  explicit WindowPlatform(const Options& options);
  ~WindowPlatform() override;

  bool Open(std::string* error);

  Capabilities capabilities() const override {
    return {.draws = true, .has_display = true, .real_time = true, .person_answers = true};
  }
  bool Attach(engine::Engine& engine, std::string* error) override;
  void Detach() override;
  bool PumpEvents() override;
  void Present() override;
  void Pace() override;

  engine::gl::GlBackend* renderer() const override { return backend_; }
  /// Where the window's presses go (the overlay panels first); bots press through it too.
  engine::PointerRouter* pointer_router() const override { return router_.get(); }
  /// Writes the frame the engine drew last into a PNG file.
  bool SaveScreenshot(const std::string& file, std::string* error);
  /// Whether the context draws on the CPU (every pixel counts).
  bool SoftwareRenderer() const;

 private:
  void UpdateScreen();
  void DrawDebug(engine::gl::UiRenderer& ui, int width, int height);
  void SaveF12Screenshot();

  Options options_;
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
