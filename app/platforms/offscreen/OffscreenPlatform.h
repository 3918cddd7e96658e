#pragma once
#include "app/platforms/window/WindowPlatform.h"

namespace app {

/// The window drawing a screenshot or a benchmark: every frame drawn, but fixed 1/60 s frames
/// without waiting for the display, no sound, and simulated viewers answer the SDKs' screens, so
/// that the same seed draws the same frames. Its other services are the window's.
class OffscreenPlatform final : public WindowPlatform {
 public:
  using WindowPlatform::WindowPlatform;
  Capabilities capabilities() const override {
    return {.draws = true, .has_display = true, .real_time = false, .person_answers = false};
  }
};

}  // namespace app
