#pragma once
#include "game/present/EaseType.h"

namespace game::Easing {

/// One easing run: a curve, a duration and the values at its two ends.
class Ease {
 public:
  Ease() = default;
  Ease(EaseType curve, float duration, float from, float to) : type(curve), total(duration), begin(from), end(to) {}

  /// The value at elapsed time t (clamped to [0, total]).
  float Eval(float t) const { return Eval(type, t, total, begin, end); }
  /// The curve's value with t clamped to [0, total]; back curves use the usual overshoot and
  /// elastic curves their default amplitude and period. A number outside EaseType gives 0.
  static float Eval(EaseType type, float t, float total, float begin, float end);
  /// As above over a duration of 1 (t clamped to [0, 1]).
  static float Eval(EaseType type, float t, float begin, float end) { return Eval(type, t, 1.0f, begin, end); }

  EaseType type = EaseType::Linear;
  float total = 1.0f;
  float begin = 0.0f;
  float end = 1.0f;
};

}  // namespace game::Easing
