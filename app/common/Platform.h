#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace app {

/// What the run loop needs from where the game runs: a headless process, a desktop window, an
/// offscreen window (screenshots, benchmarks) or a browser page. Every member has the headless
/// answer as its default, so a platform overrides only what it has.
///
/// Order of use: Attach once the engine exists and before the first scene loads; the run loop
/// then calls PumpEvents, (the frame), Present and Pace once per frame on the main thread;
/// Detach before the engine goes.
class Platform {
 public:
  enum class Mode {
    Headless,   // fixed 1/60 s frames, nothing drawn, simulated viewers answer the SDKs' screens
    Window,     // real time, drawn and paced, a person answers
    Offscreen,  // drawn, but fixed 1/60 s frames without waiting and simulated viewers
    Browser,    // real time from the page's animation callback, which also presents and paces
  };

  virtual ~Platform() = default;
  virtual Mode mode() const { return Mode::Headless; }
  /// A person plays: real time, sound, and the SDKs' screens wait for the person's presses.
  bool interactive() const { return mode() == Mode::Window || mode() == Mode::Browser; }
  /// Frames take the time the clock says, not a fixed 1/60 s.
  bool real_time() const { return interactive(); }

  /// Installs the platform's renderer, sound and input in `engine`; false with a reason.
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
};

}  // namespace app
