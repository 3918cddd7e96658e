/*
 * Forwards each static screen call to the screen state of the engine that Engine::Require()
 * returns.
 */
#include "engine/platform/Screen.h"

#include "engine/core/Engine.h"

namespace engine {

static ScreenState& S() { return Engine::Require().screen(); }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() { return S().SafeArea(); }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::set_orientation(ScreenOrientation o) {
  S().orientation = o;
  // The application object keeps its own orientation value, so both are written together to stay
  // equal.
  Engine::Require().application().orientation = o;
}
void Screen::SetSize(int w, int h) {
  S().width = w;
  S().height = h;
}
void Screen::SetSafeArea(Rect r) { S().safe_area = r; }

}  // namespace engine
