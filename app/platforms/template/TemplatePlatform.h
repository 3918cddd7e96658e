#pragma once
// The outline of a new platform (a phone's app shell, a console, another window system). Copy
// this folder to app/platforms/<name>/, rename the class, fill in each member below that the new
// place has, and delete the ones it does not: every member of Platform already has the headless
// answer. The suite compiles and runs this outline (tests/app), so it stays true to Platform.
//
// Then, outside the folder:
// - app/CMakeLists.txt: add_subdirectory(platforms/<name>) and the executable that makes it;
// - the executable's main: app::StartProcess with a PlatformMaker that makes this platform (as
//   app/web/main.cpp does), or a case in ChoosePlatform when it is picked at run time;
// - docs/ARCHITECTURE.md: a line for it under Platforms.
// Nothing in engine/, sdk/ or game/ changes: the run loop, the engine's build and the observers
// (screenshot, benchmark, the bot's hand) ask the capabilities, not the platform's name.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/common/Platform.h"

namespace app {

class TemplatePlatform final : public Platform {
 public:
  /// What the platform can do. `draws` needs `renderer()` and `pointer_router()` to answer
  /// between Attach and Detach; `person_answers` makes the SDKs' screens wait for presses;
  /// `real_time` gives each frame the clock's time.
  Capabilities capabilities() const override { return {}; }

  /// Where a person's progress lives when no option names a folder (a phone: the app's files
  /// folder). The default is the desktop's.
  std::filesystem::path DataDir() const override { return data_dir; }

  /// Installs the services that differ here: a GL context and `engine::gl::GlBackend` in the
  /// engine's RenderSystem, the sound device in its AudioSystem, the HTTP of downloads
  /// (game::InstallHttp), the `settings` and `on_call` of the engine's engine::AndroidBridge for
  /// a device behind the bridge, the pointer router for touches. False with a reason.
  bool Attach(engine::Engine& engine, std::string* error) override;
  /// Takes out what Attach installed: the renderer and the sound device before their context.
  void Detach() override;
  /// The platform's events of this frame into the engine: touches through the pointer router,
  /// focus and pause through engine.SetApplicationFocus / SetApplicationPause. False once the
  /// person closed the app.
  bool PumpEvents() override;
  /// Shows the frame (swap buffers); a benchmark wants the GPU finished here.
  void Present() override;
  /// Waits for the next frame where the display does not (a shell that is called per frame, as
  /// the browser is, leaves this empty).
  void Pace() override {}

  /// The outline's own state: the folder it answers and what it was asked, for its test.
  std::filesystem::path data_dir = ".tallorder-data";
  std::int64_t frames_pumped = 0, frames_presented = 0;
  bool attached = false;
};

}  // namespace app
