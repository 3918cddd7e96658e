#include "Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>

#ifdef TALLORDER_HAS_X11
#include <X11/Xlib.h>
#endif

namespace app {

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
  // SIGINT and SIGTERM end the run through its own handlers (the run's report, the exit code);
  // SDL would otherwise turn them into a window close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the picture is drawn off screen and copied in
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // Touch screens: fingers arrive as finger events; the mouse events SDL would also make from
  // them are ignored by the frontend.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    *error = std::string("the window could not be created: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 or later is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  w->SetVsync(config.vsync);
#ifdef TALLORDER_HAS_X11
  // A window destroyed from outside (or a dead X server) ends the connection; Xlib would then
  // exit the process on the spot. Instead the window reads as lost and the run ends normally.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(w->window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
    // Xlib's own handler prints and exits; this one lets the exit handler below decide.
    XSetIOErrorHandler([](Display*) { return 0; });
    XSetIOErrorExitHandler(
        info.info.x11.display, [](Display*, void* self) { static_cast<Window*>(self)->lost_ = true; }, w.get());
  }
#endif
  return w;
}

Window::~Window() {
  // The connection of a lost window is gone: tearing down would only talk to a dead display.
  if (lost_) return;
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Size(int* w, int* h) const { SDL_GetWindowSize(window_, w, h); }
void Window::DrawableSize(int* w, int* h) const { SDL_GL_GetDrawableSize(window_, w, h); }
void Window::Swap() { SDL_GL_SwapWindow(window_); }

bool Window::SetVsync(bool on) {
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    vsync_ = false;
    return true;
  }
  // Adaptive sync first (a late frame tears instead of waiting a whole refresh), then plain.
  vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  return vsync_;
}

std::string Window::Description() const {
  auto s = [](GLenum e) {
    const GLubyte* v = glGetString(e);
    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
  };
  return s(GL_RENDERER) + " / " + s(GL_VERSION);
}

bool Window::SoftwareRenderer() const {
  const GLubyte* v = glGetString(GL_RENDERER);
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
         r.find("Software") != std::string::npos || r.find("swrast") != std::string::npos;
}

}  // namespace app
