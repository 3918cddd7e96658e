#pragma once
#include "engine/core/Rect.h"
#include "engine/platform/Application.h"

namespace engine {

/// Screen of one engine. Headless it is a portrait 1080x1920 phone screen; the window and tests set it.
class ScreenState {
 public:
  int width = 1080;
  int height = 1920;
  float dpi = 420.0f;
  /// Safe area in pixels, origin bottom-left. Empty means the whole screen.
  Rect safe_area{};
  ScreenOrientation orientation = ScreenOrientation::Portrait;

  /// Sets the safe area from the display's insets in pixels (a notch above, a home bar below):
  /// insets past the screen's edges or wider than the screen together are clipped, so the area is
  /// never negative; all zero means the whole screen.
  void SetSafeInsets(float left, float top, float right, float bottom);

  Rect SafeArea() const {
    return safe_area.width > 0 && safe_area.height > 0
               ? safe_area
               : Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
  }
};

/// The engine's static screen interface over the current engine.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static Rect safe_area();
  static ScreenOrientation orientation();
  static void set_orientation(ScreenOrientation o);
  /// For the window and tests.
  static void SetSize(int w, int h);
  static void SetSafeArea(Rect r);
  /// The safe area from insets in pixels from each edge (ScreenState::SetSafeInsets).
  static void SetSafeInsets(float left, float top, float right, float bottom);
};

}  // namespace engine
