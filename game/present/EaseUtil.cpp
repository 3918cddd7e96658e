/*
 * Evaluates each easing curve as a pure function of time. Most equations turn t into a fraction of
 * the duration, shape it, then scale by the change (end - begin) and add begin. Out curves mirror
 * their In curve, and InOut curves join two half-size pieces that meet at the midpoint of the
 * change. The duration is used as a divisor without a check, so callers must pass one above zero,
 * as Ease::Eval does.
 */
#include "game/present/EaseUtil.h"

#include <cmath>

namespace game::Easing {

namespace {

constexpr float PI = 3.14159265358979323846f;
constexpr float HALF_PI = PI / 2.0f;
constexpr float TWO_PI = PI * 2.0f;

// Amplitude and phase shift of an elastic curve, with the defaults for a = 0 or a too small.
struct Elastic {
  float a;
  float s;
};
// The shift s is chosen so that a * sin(TWO_PI * s / p) equals c, which makes the wave meet the
// begin or end value. With amplitude c the arcsine is a quarter turn, hence p / 4.
Elastic ElasticShape(float c, float a, float p) {
  // The explicit zero test matters when c is 0 too, where the division below would be 0 / 0. Past
  // this line a >= |c|, so c / a is a valid arcsine argument. A negative a also takes the default.
  if (a == 0.0f || a < std::fabs(c)) return {c, p / 4.0f};
  return {a, p / TWO_PI * std::asin(c / a)};
}

}  // namespace

float EaseUtil::EaseLinear(float t, float total, float begin, float end) { return (end - begin) * t / total + begin; }

float EaseUtil::EaseInSine(float t, float total, float begin, float end) {
  float c = end - begin;
  return -c * std::cos(t / total * HALF_PI) + c + begin;
}
float EaseUtil::EaseOutSine(float t, float total, float begin, float end) {
  return (end - begin) * std::sin(t / total * HALF_PI) + begin;
}
// The cosine runs from 1 to -1 over the duration, so the factor goes 0, 1/2, 1 at the start,
// middle and end.
float EaseUtil::EaseInOutSine(float t, float total, float begin, float end) {
  return -(end - begin) / 2.0f * (std::cos(PI * t / total) - 1.0f) + begin;
}

float EaseUtil::EaseInQuad(float t, float total, float begin, float end) {
  t /= total;
  return (end - begin) * t * t + begin;
}
float EaseUtil::EaseOutQuad(float t, float total, float begin, float end) {
  t /= total;
  return -(end - begin) * t * (t - 2.0f) + begin;
}
// t is rescaled to 0..2, with 1 as the midpoint. Both pieces give c / 2 there: the second has t =
// 0 after its shift, so -c / 2 * (0 - 1).
float EaseUtil::EaseInOutQuad(float t, float total, float begin, float end) {
  float c = end - begin;
  t /= total / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t + begin;
  t -= 1.0f;
  return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + begin;
}

float EaseUtil::EaseInCubic(float t, float total, float begin, float end) {
  t /= total;
  return (end - begin) * t * t * t + begin;
}
// Shifting t to -1..0 lets the cube's flat part fall at the end. An odd power keeps the sign, so
// adding 1 gives 0 at the start and 1 at the end.
float EaseUtil::EaseOutCubic(float t, float total, float begin, float end) {
  t = t / total - 1.0f;
  return (end - begin) * (t * t * t + 1.0f) + begin;
}
float EaseUtil::EaseInOutCubic(float t, float total, float begin, float end) {
  float c = end - begin;
  t /= total / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t * t + begin;
  t -= 2.0f;
  return c / 2.0f * (t * t * t + 2.0f) + begin;
}

float EaseUtil::EaseInQuart(float t, float total, float begin, float end) {
  t /= total;
  return (end - begin) * t * t * t * t + begin;
}
// An even power loses the sign of the shifted t, so the curve is negated and 1 subtracted, unlike
// the cubic and quintic versions.
float EaseUtil::EaseOutQuart(float t, float total, float begin, float end) {
  t = t / total - 1.0f;
  return -(end - begin) * (t * t * t * t - 1.0f) + begin;
}
// After the shift by 2 the second half runs over -1..0; at the midpoint it gives -c / 2 * (1 - 2)
// = c / 2, matching the first half.
float EaseUtil::EaseInOutQuart(float t, float total, float begin, float end) {
  float c = end - begin;
  t /= total / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t * t * t + begin;
  t -= 2.0f;
  return -c / 2.0f * (t * t * t * t - 2.0f) + begin;
}

float EaseUtil::EaseInQuint(float t, float total, float begin, float end) {
  t /= total;
  return (end - begin) * t * t * t * t * t + begin;
}
float EaseUtil::EaseOutQuint(float t, float total, float begin, float end) {
  t = t / total - 1.0f;
  return (end - begin) * (t * t * t * t * t + 1.0f) + begin;
}
float EaseUtil::EaseInOutQuint(float t, float total, float begin, float end) {
  float c = end - begin;
  t /= total / 2.0f;
  if (t < 1.0f) return c / 2.0f * t * t * t * t * t + begin;
  t -= 2.0f;
  return c / 2.0f * (t * t * t * t * t + 2.0f) + begin;
}

// The power is still 2^-10, about 0.001 of the change, at t = 0, so the start is returned directly
// to be exact.
float EaseUtil::EaseInExpo(float t, float total, float begin, float end) {
  if (t <= 0.0f) return begin;
  return (end - begin) * std::pow(2.0f, 10.0f * (t / total - 1.0f)) + begin;
}
// Without the early return the curve would stop at 1 - 1/1024 of the change, just short of end.
float EaseUtil::EaseOutExpo(float t, float total, float begin, float end) {
  if (t >= total) return end;
  return (end - begin) * (-std::pow(2.0f, -10.0f * t / total) + 1.0f) + begin;
}
float EaseUtil::EaseInOutExpo(float t, float total, float begin, float end) {
  if (t <= 0.0f) return begin;
  if (t >= total) return end;
  float c = end - begin;
  t /= total / 2.0f;
  if (t < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (t - 1.0f)) + begin;
  t -= 1.0f;
  return c / 2.0f * (-std::pow(2.0f, -10.0f * t) + 2.0f) + begin;
}

// The square root is real only while t / total lies in -1..1; Ease::Eval's clamp keeps it there.
float EaseUtil::EaseInCirc(float t, float total, float begin, float end) {
  t /= total;
  return -(end - begin) * (std::sqrt(1.0f - t * t) - 1.0f) + begin;
}
float EaseUtil::EaseOutCirc(float t, float total, float begin, float end) {
  t = t / total - 1.0f;
  return (end - begin) * std::sqrt(1.0f - t * t) + begin;
}
float EaseUtil::EaseInOutCirc(float t, float total, float begin, float end) {
  float c = end - begin;
  t /= total / 2.0f;
  if (t < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + begin;
  t -= 2.0f;
  return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + begin;
}

// A sine wave whose amplitude grows as 2^(10t) while the shifted t goes from -1 to 0. The end
// points are exact comparisons because the wave still has about 1/1024 of its amplitude at the
// start.
float EaseUtil::EaseInElastic(float t, float total, float begin, float end, float a, float p) {
  if (t == 0.0f) return begin;
  if (t == total) return end;
  float c = end - begin;
  t /= total;
  // The period must be settled before ElasticShape, which derives the shift from it. Period and
  // shift are in time units, which is why t is multiplied by total again inside the sine.
  if (p == 0.0f) p = total * 0.3f;
  Elastic e = ElasticShape(c, a, p);
  t -= 1.0f;
  return -(e.a * std::pow(2.0f, 10.0f * t) * std::sin((t * total - e.s) * TWO_PI / p)) + begin;
}
float EaseUtil::EaseOutElastic(float t, float total, float begin, float end, float a, float p) {
  if (t == 0.0f) return begin;
  if (t == total) return end;
  float c = end - begin;
  t /= total;
  if (p == 0.0f) p = total * 0.3f;
  Elastic e = ElasticShape(c, a, p);
  return e.a * std::pow(2.0f, -10.0f * t) * std::sin((t * total - e.s) * TWO_PI / p) + c + begin;
}
// After the shift t runs over -1..1. At 0 the wave equals -c, so the first piece gives 0.5c and
// the second -0.5c + c, and the two join at the midpoint.
float EaseUtil::EaseInOutElastic(float t, float total, float begin, float end, float a, float p) {
  if (t == 0.0f) return begin;
  if (t == total) return end;
  float c = end - begin;
  t /= total / 2.0f;
  if (p == 0.0f) p = total * (0.3f * 1.5f);
  Elastic e = ElasticShape(c, a, p);
  t -= 1.0f;
  if (t < 0.0f) return -0.5f * (e.a * std::pow(2.0f, 10.0f * t) * std::sin((t * total - e.s) * TWO_PI / p)) + begin;
  return e.a * std::pow(2.0f, -10.0f * t) * std::sin((t * total - e.s) * TWO_PI / p) * 0.5f + c + begin;
}

// The cubic is negative while t < s / (s + 1), which pulls the value behind begin first. With s =
// 1.70158 that lasts until t is about 0.63, and the dip is about 10% of the change.
float EaseUtil::EaseInBack(float t, float total, float begin, float end, float s) {
  t /= total;
  return (end - begin) * t * t * ((s + 1.0f) * t - s) + begin;
}
float EaseUtil::EaseOutBack(float t, float total, float begin, float end, float s) {
  t = t / total - 1.0f;
  return (end - begin) * (t * t * ((s + 1.0f) * t + s) + 1.0f) + begin;
}
float EaseUtil::EaseInOutBack(float t, float total, float begin, float end, float s) {
  float c = end - begin;
  // Each half covers only half the change, so the overshoot is enlarged to keep the dip near 10%
  // of the whole change.
  s *= 1.525f;
  t /= total / 2.0f;
  if (t < 1.0f) return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + begin;
  t -= 2.0f;
  return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + begin;
}

// Four parabolas with the same steepness, 7.5625 = 2.75 squared, each touching the full change
// where it meets the next. For example, the second is centred at 1.5 / 2.75 with a low of 0.75; at
// its edges, 0.5 / 2.75 away, it adds 0.25 and reaches 1.
float EaseUtil::EaseOutBounce(float t, float total, float begin, float end) {
  float c = end - begin;
  t /= total;
  if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + begin;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + begin;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + begin;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + begin;
}
// Plays the Out curve backwards in time and upside down. The inner call starts from 0, so begin is
// added just once.
float EaseUtil::EaseInBounce(float t, float total, float begin, float end) {
  float c = end - begin;
  return c - EaseOutBounce(total - t, total, 0.0f, c) + begin;
}
// Each half runs a full bounce at double speed and half height. From 0 to 1 at t = 0.75 of total,
// the Out curve is read at 0.5, giving 0.7656, and the result is 0.8828.
float EaseUtil::EaseInOutBounce(float t, float total, float begin, float end) {
  float c = end - begin;
  if (t < total / 2.0f) return EaseInBounce(t * 2.0f, total, 0.0f, c) * 0.5f + begin;
  return EaseOutBounce(t * 2.0f - total, total, 0.0f, c) * 0.5f + c * 0.5f + begin;
}

}  // namespace game::Easing
