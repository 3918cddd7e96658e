#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace app {

struct WindowConfig {
  int width = 540;
  int height = 960;
  bool vsync = true;
  std::string title = "Tall Order";
};

/// An SDL2 window with an OpenGL 3.3 core context made current on the calling thread (the main
/// thread, which must also poll the events). Resizable and high-DPI aware: the drawable size in
/// pixels may differ from the window size in screen points.
class Window {
 public:
  /// Null with a reason in `error` when there is no display or no suitable GL context.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Size in screen points (what mouse and touch events are measured in).
  void Size(int* w, int* h) const;
  /// Size of the GL drawable in pixels.
  void DrawableSize(int* w, int* h) const;
  void Swap();
  /// Turns waiting for the display's refresh on or off; false when the driver refuses.
  bool SetVsync(bool on);
  bool vsync() const { return vsync_; }
  /// "GL_RENDERER / GL_VERSION", for the log.
  std::string Description() const;
  /// Whether the context draws on the CPU (Mesa's llvmpipe or softpipe), where every pixel counts.
  bool SoftwareRenderer() const;
  SDL_Window* sdl() const { return window_; }
  /// The display's connection broke (the window was destroyed from outside): nothing more can
  /// be drawn or read.
  bool lost() const { return lost_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool lost_ = false;
};

}  // namespace app
