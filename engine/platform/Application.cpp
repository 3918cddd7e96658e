/*
 * Keeps quit and URL requests and passes them to observers, with static functions that forward to
 * the current engine's state.
 */
#include "engine/platform/Application.h"

#include "engine/core/Engine.h"

namespace engine {

// Observers hear every request, with its own code: Quit(0) then Quit(3) notifies with 0 and 3, but
// exit_code_ stays 0.
void ApplicationState::Quit(int code) {
  if (!quit_requested_) {
    quit_requested_ = true;
    exit_code_ = code;
  }
  on_quit.Invoke(code);
}

void ApplicationState::OpenURL(const std::string& url) {
  opened_urls_.push_back(url);
  on_open_url.Invoke(url);
}

static ApplicationState& A() { return Engine::Require().application(); }

int Application::target_frame_rate() { return A().target_frame_rate; }
void Application::set_target_frame_rate(int fps) { A().target_frame_rate = fps; }
void Application::Quit(int code) { A().Quit(code); }
void Application::OpenURL(const std::string& url) { A().OpenURL(url); }
RuntimePlatform Application::platform() { return A().platform; }
bool Application::is_focused() { return A().focused(); }

}  // namespace engine
