#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class ScreenOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  AutoRotation = 5
};
enum class RuntimePlatform { LinuxPlayer = 0, Android = 11, IPhonePlayer = 8 };

/// Application state of one engine: frame-rate target, quit request, opened URLs, focus.
class ApplicationState {
 public:
  int target_frame_rate = -1;
  ScreenOrientation orientation = ScreenOrientation::Unknown;
  RuntimePlatform platform = RuntimePlatform::Android;

  void Quit(int code);
  bool quit_requested() const { return quit_requested_; }
  int exit_code() const { return exit_code_; }
  void OpenURL(const std::string& url);
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  bool focused() const { return focused_; }
  bool paused() const { return paused_; }
  void set_focused(bool f) { focused_ = f; }
  void set_paused(bool p) { paused_ = p; }

  /// Observers of quit and open-URL requests (the event stream listens here).
  Event<int> on_quit;
  Event<const std::string&> on_open_url;

 private:
  bool quit_requested_ = false;
  int exit_code_ = 0;
  bool focused_ = true;
  bool paused_ = false;
  std::vector<std::string> opened_urls_;
};

/// The engine's static application interface over the current engine.
class Application {
 public:
  static int target_frame_rate();
  static void set_target_frame_rate(int fps);
  /// Asks the main loop to end after this frame; the process exits with `code`. The first
  /// request's code stands.
  static void Quit(int code = 0);
  /// Recorded (and reported to observers); nothing is launched.
  static void OpenURL(const std::string& url);
  static RuntimePlatform platform();
  static bool is_focused();
};

}  // namespace engine
