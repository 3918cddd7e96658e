/*
 * Turns a screen size into a canvas scale, either a fixed number or one derived from the ratios of
 * screen to reference resolution, and falls back to 1 when the result is not a positive finite
 * number.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
  float s = scale_factor_;
  if (scale_mode_ == ScaleMode::ScaleWithScreenSize) {
    const Vector2 ref = reference_resolution_;
    if (!(screen.x > 0 && screen.y > 0 && ref.x > 0 && ref.y > 0)) return 1.0f;
    const float rw = screen.x / ref.x, rh = screen.y / ref.y;
    switch (match_mode_) {
      case ScreenMatchMode::MatchWidthOrHeight: {
        // Blend in log space, so a match of 0.5 treats doubling the width and halving the height alike.
        const float m = Mathf::Clamp01(match_);
        // For a 2160 by 1920 screen and a 1080 by 1920 reference, rw is 2 and rh is 1; a match of
        // 0.5 gives exp2(0.5), about 1.41.
        s = std::exp2(Mathf::Lerp(std::log2(rw), std::log2(rh), m));
        break;
      }
      case ScreenMatchMode::Expand: s = std::min(rw, rh); break;
      case ScreenMatchMode::Shrink: s = std::max(rw, rh); break;
    }
  }
  return s > 0.0f && std::isfinite(s) ? s : 1.0f;
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& b) {
  b.Field("uiScaleMode", &CanvasScaler::scale_mode_)
      .Field("screenMatchMode", &CanvasScaler::match_mode_)
      .Field("referenceResolution", &CanvasScaler::reference_resolution_)
      .Field("matchWidthOrHeight", &CanvasScaler::match_)
      .Field("scaleFactor", &CanvasScaler::scale_factor_);
}

}  // namespace engine
