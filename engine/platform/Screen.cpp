/*
 * Forwards the static screen calls to the ScreenState of whichever engine Engine::Require returns,
 * looked up on each call, so nothing is cached here. Setting the orientation also writes the
 * application's copy.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

static ScreenState& S() { return Engine::Require().screen(); }

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safe_area() { return S().SafeArea(); }
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::set_orientation(ScreenOrientation o) {
  S().orientation = o;
  Engine::Require().application().orientation = o;
}
void Screen::SetSize(int w, int h) {
  S().width = w;
  S().height = h;
}
void Screen::SetSafeArea(Rect r) { S().safe_area = r; }
void Screen::SetSafeInsets(float left, float top, float right, float bottom) {
  S().SetSafeInsets(left, top, right, bottom);
}

void ScreenState::SetSafeInsets(float left, float top, float right, float bottom) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Left and bottom are clipped first and win when a pair is too wide: at width 1080, left 800 and
  // right 500 become 800 and 280.
  const auto clip = [](float v, float most) { return std::clamp(v, 0.0f, std::max(0.0f, most)); };
  left = clip(left, w);
  right = clip(right, w - left);
  bottom = clip(bottom, h);
  top = clip(top, h - bottom);
  // The empty rect lets SafeArea follow later size changes.
  if (left == 0 && right == 0 && bottom == 0 && top == 0) {
    safe_area = Rect{};
    return;
  }
  safe_area = Rect(left, bottom, w - left - right, h - bottom - top);
}

}  // namespace engine
