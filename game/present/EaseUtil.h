#pragma once

namespace game::Easing {

/// The classic easing equations, one per curve: `t` is the elapsed time, `total` the duration,
/// `begin` the start value and `end` the end value (the change is end - begin). t is not clamped,
/// so values outside [0, total] extrapolate the curve (except the exact end points noted below).
class EaseUtil {
 public:
  static constexpr float BACK_OVERSHOOT = 1.70158f;

  static float EaseLinear(float t, float total, float begin, float end);

  static float EaseInSine(float t, float total, float begin, float end);
  static float EaseOutSine(float t, float total, float begin, float end);
  static float EaseInOutSine(float t, float total, float begin, float end);

  static float EaseInQuad(float t, float total, float begin, float end);
  static float EaseOutQuad(float t, float total, float begin, float end);
  static float EaseInOutQuad(float t, float total, float begin, float end);

  static float EaseInCubic(float t, float total, float begin, float end);
  static float EaseOutCubic(float t, float total, float begin, float end);
  static float EaseInOutCubic(float t, float total, float begin, float end);

  static float EaseInQuart(float t, float total, float begin, float end);
  static float EaseOutQuart(float t, float total, float begin, float end);
  static float EaseInOutQuart(float t, float total, float begin, float end);

  static float EaseInQuint(float t, float total, float begin, float end);
  static float EaseOutQuint(float t, float total, float begin, float end);
  static float EaseInOutQuint(float t, float total, float begin, float end);

  /// Exactly `begin` at t <= 0.
  static float EaseInExpo(float t, float total, float begin, float end);
  /// Exactly `end` at t >= total.
  static float EaseOutExpo(float t, float total, float begin, float end);
  /// Exactly `begin` at t <= 0 and `end` at t >= total.
  static float EaseInOutExpo(float t, float total, float begin, float end);

  static float EaseInCirc(float t, float total, float begin, float end);
  static float EaseOutCirc(float t, float total, float begin, float end);
  static float EaseInOutCirc(float t, float total, float begin, float end);

  /// `a` amplitude, `p` period; p = 0 picks 0.3 x total (0.45 x total for InOut), and an `a`
  /// below the change's magnitude is replaced by the change. Exactly `begin` at t = 0 and `end`
  /// at t = total.
  static float EaseInElastic(float t, float total, float begin, float end, float a, float p);
  static float EaseOutElastic(float t, float total, float begin, float end, float a, float p);
  static float EaseInOutElastic(float t, float total, float begin, float end, float a, float p);

  /// `s` is the overshoot (BACK_OVERSHOOT gives the usual 10%).
  static float EaseInBack(float t, float total, float begin, float end, float s);
  static float EaseOutBack(float t, float total, float begin, float end, float s);
  static float EaseInOutBack(float t, float total, float begin, float end, float s);

  static float EaseInBounce(float t, float total, float begin, float end);
  static float EaseOutBounce(float t, float total, float begin, float end);
  static float EaseInOutBounce(float t, float total, float begin, float end);
};

}  // namespace game::Easing
