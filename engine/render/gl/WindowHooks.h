#pragma once
// Header-only on purpose: game code sets these without linking the GL renderer.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"

namespace engine {

/// What the window's development keys do, per engine. Every hook starts as a no-op; the window
/// calls them on the main thread between frames. Headless runs never call them.
class WindowHooks final : public EngineModule {
 public:
  static WindowHooks& Of(Engine& engine) { return engine.GetOrAddModule<WindowHooks>(); }

  /// F1: open the development menu.
  std::function<void()> on_development_menu = [] {};
  /// F2: the window toggles its own statistics display and then calls this.
  std::function<void(bool shown)> on_debug_overlay = [](bool) {};
  /// Text typed on the keyboard (UTF-8), for whatever text field has the focus.
  std::function<void(const std::string& text)> on_text = [](const std::string&) {};
  /// The backspace key, for the focused text field.
  std::function<void()> on_backspace = [] {};
};

}  // namespace engine
