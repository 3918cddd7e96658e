#pragma once

namespace game {

/// Range mapping.
class MathMapUtil {
 public:
  /// (value - min) / (max - min); 0 when the range is empty.
  static float Normalize(float value, float min, float max) { return max == min ? 0.0f : (value - min) / (max - min); }
  /// The inverse: (raw_max - raw_min) * normal_value + raw_min.
  static float Standardization(float normal_value, float raw_min, float raw_max) {
    return (raw_max - raw_min) * normal_value + raw_min;
  }
  /// `value` moved from [before_min, before_max] to [after_min, after_max] (not clamped).
  static float Map(float value, float before_min, float before_max, float after_min, float after_max) {
    return Standardization(Normalize(value, before_min, before_max), after_min, after_max);
  }
};

}  // namespace game
