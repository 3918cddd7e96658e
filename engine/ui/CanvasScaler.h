#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {

/// Sets the scale factor of the canvas on its object from the screen size, so layouts authored
/// for the reference resolution fit any screen.
class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  /// How ScaleWithScreenSize reconciles width and height: a blend of the two (by
  /// `match_width_or_height`, 0 = width, 1 = height), the smaller ratio (Expand: the whole reference
  /// area stays on screen) or the larger (Shrink).
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode ui_scale_mode() const { return scale_mode_; }
  void set_ui_scale_mode(ScaleMode m) { scale_mode_ = m; }
  ScreenMatchMode screen_match_mode() const { return match_mode_; }
  void set_screen_match_mode(ScreenMatchMode m) { match_mode_ = m; }
  Vector2 reference_resolution() const { return reference_resolution_; }
  void set_reference_resolution(Vector2 r) { reference_resolution_ = r; }
  float match_width_or_height() const { return match_; }
  void set_match_width_or_height(float m) { match_ = m; }
  /// The factor of ConstantPixelSize.
  float scale_factor() const { return scale_factor_; }
  void set_scale_factor(float s) { scale_factor_ = s; }

  /// The factor for a screen of `screen` pixels. Degenerate screens or references give 1.
  float ScaleFactorFor(Vector2 screen) const;

  static void Describe(TypeBuilder<CanvasScaler>& b);

 private:
  ScaleMode scale_mode_ = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
  Vector2 reference_resolution_{1080.0f, 1920.0f};
  float match_ = 0.0f;
  float scale_factor_ = 1.0f;
};

ENGINE_NAMED_ENUM_CODEC(CanvasScaler::ScaleMode, {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                        {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize})
ENGINE_NAMED_ENUM_CODEC(CanvasScaler::ScreenMatchMode,
                        {"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                        {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                        {"Shrink", CanvasScaler::ScreenMatchMode::Shrink})

}  // namespace engine
