// Easing curves against a separate double-precision rendering of the published equations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/present/Ease.h"
#include "game/present/EaseUtil.h"

using game::Easing::Ease;
using game::Easing::EaseType;
using game::Easing::EaseUtil;

namespace {

// Each reference is the normalised shape f(x) on x = t / d in [0, 1]; the eased value is
// b + c * f(x). Elastic shapes use the default amplitude (the change) and period.
constexpr double kPi = 3.14159265358979323846;

double Bounce(double x) {
  const double n = 7.5625, d = 2.75;
  if (x < 1 / d) return n * x * x;
  if (x < 2 / d) return n * (x - 1.5 / d) * (x - 1.5 / d) + 0.75;
  if (x < 2.5 / d) return n * (x - 2.25 / d) * (x - 2.25 / d) + 0.9375;
  return n * (x - 2.625 / d) * (x - 2.625 / d) + 0.984375;
}

double ElasticIn(double x, double period) {
  if (x == 0) return 0;
  if (x == 1) return 1;
  double shift = period / 4;
  return -std::pow(2.0, 10 * (x - 1)) * std::sin((x - 1 - shift) * 2 * kPi / period);
}

struct Curve {
  EaseType type;
  const char* name;
  std::function<double(double)> shape;
};

std::vector<Curve> Curves() {
  const double s = 1.70158, s2 = 1.70158 * 1.525;
  return {
      {EaseType::Linear, "Linear", [](double x) { return x; }},
      {EaseType::InSine, "InSine", [](double x) { return 1 - std::cos(x * kPi / 2); }},
      {EaseType::OutSine, "OutSine", [](double x) { return std::sin(x * kPi / 2); }},
      {EaseType::InOutSine, "InOutSine", [](double x) { return (1 - std::cos(kPi * x)) / 2; }},
      {EaseType::InQuad, "InQuad", [](double x) { return x * x; }},
      {EaseType::OutQuad, "OutQuad", [](double x) { return 1 - (1 - x) * (1 - x); }},
      {EaseType::InOutQuad, "InOutQuad", [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(2 - 2 * x, 2) / 2; }},
      {EaseType::InCubic, "InCubic", [](double x) { return std::pow(x, 3); }},
      {EaseType::OutCubic, "OutCubic", [](double x) { return 1 - std::pow(1 - x, 3); }},
      {EaseType::InOutCubic, "InOutCubic",
       [](double x) { return x < 0.5 ? 4 * std::pow(x, 3) : 1 - std::pow(2 - 2 * x, 3) / 2; }},
      {EaseType::InQuart, "InQuart", [](double x) { return std::pow(x, 4); }},
      {EaseType::OutQuart, "OutQuart", [](double x) { return 1 - std::pow(1 - x, 4); }},
      {EaseType::InOutQuart, "InOutQuart",
       [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(2 - 2 * x, 4) / 2; }},
      {EaseType::InQuint, "InQuint", [](double x) { return std::pow(x, 5); }},
      {EaseType::OutQuint, "OutQuint", [](double x) { return 1 - std::pow(1 - x, 5); }},
      {EaseType::InOutQuint, "InOutQuint",
       [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(2 - 2 * x, 5) / 2; }},
      {EaseType::InExpo, "InExpo", [](double x) { return x == 0 ? 0 : std::pow(2.0, 10 * x - 10); }},
      {EaseType::OutExpo, "OutExpo", [](double x) { return x == 1 ? 1 : 1 - std::pow(2.0, -10 * x); }},
      {EaseType::InOutExpo, "InOutExpo",
       [](double x) {
         if (x == 0 || x == 1) return x;
         return x < 0.5 ? std::pow(2.0, 20 * x - 10) / 2 : (2 - std::pow(2.0, -20 * x + 10)) / 2;
       }},
      {EaseType::InCirc, "InCirc", [](double x) { return 1 - std::sqrt(1 - x * x); }},
      {EaseType::OutCirc, "OutCirc", [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
      {EaseType::InOutCirc, "InOutCirc",
       [](double x) {
         return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2 : (std::sqrt(1 - std::pow(2 - 2 * x, 2)) + 1) / 2;
       }},
      {EaseType::InElastic, "InElastic", [](double x) { return ElasticIn(x, 0.3); }},
      // Out is the point reflection of In with the same period.
      {EaseType::OutElastic, "OutElastic", [](double x) { return 1 - ElasticIn(1 - x, 0.3); }},
      {EaseType::InOutElastic, "InOutElastic",
       [](double x) {
         if (x == 0 || x == 1) return x;
         const double p = 0.45, shift = p / 4;
         double u = 2 * x - 1;
         double w = std::sin((u - shift) * 2 * kPi / p);
         return x < 0.5 ? -0.5 * std::pow(2.0, 10 * u) * w : 0.5 * std::pow(2.0, -10 * u) * w + 1;
       }},
      {EaseType::InBack, "InBack", [s](double x) { return (s + 1) * x * x * x - s * x * x; }},
      {EaseType::OutBack, "OutBack",
       [s](double x) { return 1 + (s + 1) * std::pow(x - 1, 3) + s * std::pow(x - 1, 2); }},
      {EaseType::InOutBack, "InOutBack",
       [s2](double x) {
         double u = 2 * x;
         if (u < 1) return u * u * ((s2 + 1) * u - s2) / 2;
         u -= 2;
         return (u * u * ((s2 + 1) * u + s2) + 2) / 2;
       }},
      {EaseType::InBounce, "InBounce", [](double x) { return 1 - Bounce(1 - x); }},
      {EaseType::OutBounce, "OutBounce", Bounce},
      {EaseType::InOutBounce, "InOutBounce",
       [](double x) { return x < 0.5 ? (1 - Bounce(1 - 2 * x)) / 2 : (1 + Bounce(2 * x - 1)) / 2; }},
  };
}

TEST(EasingTest, EveryCurveMatchesReferenceOnUnitRun) {
  auto curves = Curves();
  ASSERT_EQ(curves.size(), 31u);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const Curve& c = curves[i];
    ASSERT_EQ(static_cast<int>(c.type), static_cast<int>(i)) << c.name;
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      double want = c.shape(t);
      EXPECT_NEAR(Ease::Eval(c.type, static_cast<float>(t), 1.0f, 0.0f, 1.0f), want, 1e-5) << c.name << " t=" << t;
      EXPECT_NEAR(Ease::Eval(c.type, static_cast<float>(t), 0.0f, 1.0f), want, 1e-5) << c.name << " t=" << t;
    }
  }
}

TEST(EasingTest, EveryCurveScalesWithDurationAndRange) {
  // Duration 2 from 3 down to -1: value = 3 - 4 f(t / 2); end points exact.
  for (const Curve& c : Curves()) {
    for (double t : {0.0, 0.3, 0.5, 1.1, 1.7, 2.0}) {
      double want = 3 - 4 * c.shape(t / 2);
      EXPECT_NEAR(Ease::Eval(c.type, static_cast<float>(t), 2.0f, 3.0f, -1.0f), want, 4e-5) << c.name << " t=" << t;
    }
    Ease run(c.type, 2.0f, 3.0f, -1.0f);
    EXPECT_FLOAT_EQ(run.Eval(0.0f), 3.0f) << c.name;
    EXPECT_FLOAT_EQ(run.Eval(2.0f), -1.0f) << c.name;
    // Outside the run the values hold at the ends.
    EXPECT_FLOAT_EQ(run.Eval(-5.0f), 3.0f) << c.name;
    EXPECT_FLOAT_EQ(run.Eval(9.0f), -1.0f) << c.name;
  }
}

TEST(EasingTest, ShapesAndExactEndPoints) {
  // InBack dips below the start before rising.
  EXPECT_LT(Ease::Eval(EaseType::InBack, 0.2f, 0.0f, 1.0f), 0.0f);
  EXPECT_GT(Ease::Eval(EaseType::InBack, 0.9f, 0.0f, 1.0f), 0.5f);

  // OutBounce touches the end value four times (at 1/2.75, 2/2.75, 2.5/2.75 and 1).
  int touches = 0;
  float prev2 = 0, prev = 0;
  const int n = 2750;
  for (int i = 0; i <= n; ++i) {
    float v = Ease::Eval(EaseType::OutBounce, static_cast<float>(i) / n, 0.0f, 1.0f);
    if (i >= 2 && prev >= prev2 && prev > v && prev > 0.999f) ++touches;  // local maximum at the top
    if (i == n && v > 0.9999f) ++touches;
    prev2 = prev;
    prev = v;
  }
  EXPECT_EQ(touches, 4);

  // The exact end points hold for the curves whose equations do not reach them by arithmetic.
  EXPECT_EQ(EaseUtil::EaseInExpo(-1.0f, 1.0f, 2.0f, 7.0f), 2.0f);
  EXPECT_EQ(EaseUtil::EaseOutExpo(3.0f, 1.0f, 2.0f, 7.0f), 7.0f);
  EXPECT_EQ(EaseUtil::EaseInOutExpo(0.0f, 1.0f, 2.0f, 7.0f), 2.0f);
  EXPECT_EQ(EaseUtil::EaseInOutExpo(1.0f, 1.0f, 2.0f, 7.0f), 7.0f);
  for (auto fn : {&EaseUtil::EaseInElastic, &EaseUtil::EaseOutElastic, &EaseUtil::EaseInOutElastic}) {
    EXPECT_EQ(fn(0.0f, 0.7f, 2.0f, 7.0f, 0.0f, 0.0f), 2.0f);
    EXPECT_EQ(fn(0.7f, 0.7f, 2.0f, 7.0f, 0.0f, 0.0f), 7.0f);
  }

  // EaseUtil does not clamp: past the end a quadratic keeps going.
  EXPECT_NEAR(EaseUtil::EaseInQuad(2.0f, 1.0f, 0.0f, 1.0f), 4.0f, 1e-6);
  // An undefined curve number gives 0; a zero-length run is already at its end.
  EXPECT_EQ(Ease::Eval(static_cast<EaseType>(31), 0.5f, 1.0f, 5.0f, 6.0f), 0.0f);
  EXPECT_EQ(Ease::Eval(EaseType::InQuad, 0.0f, 0.0f, 5.0f, 6.0f), 6.0f);
}

TEST(EasingTest, ElasticAndBackParameters) {
  // An amplitude above the change shifts the phase by p / (2 pi) * asin(c / a).
  const double a = 2, p = 0.5, c = 1;
  const double shift = p / (2 * kPi) * std::asin(c / a);
  for (double x : {0.2, 0.6, 0.9}) {
    double in = -a * std::pow(2.0, 10 * (x - 1)) * std::sin((x - 1 - shift) * 2 * kPi / p);
    EXPECT_NEAR(EaseUtil::EaseInElastic(static_cast<float>(x), 1.0f, 0.0f, 1.0f, 2.0f, 0.5f), in, 1e-5) << x;
    double out = a * std::pow(2.0, -10 * x) * std::sin((x - shift) * 2 * kPi / p) + 1;
    EXPECT_NEAR(EaseUtil::EaseOutElastic(static_cast<float>(x), 1.0f, 0.0f, 1.0f, 2.0f, 0.5f), out, 1e-5) << x;
  }
  // An amplitude below the change is replaced by the change (quarter-period shift).
  EXPECT_FLOAT_EQ(EaseUtil::EaseInElastic(0.4f, 1.0f, 0.0f, 1.0f, 0.5f, 0.3f),
                  EaseUtil::EaseInElastic(0.4f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f));
  // Overshoot 0 turns the back curves into plain cubics.
  EXPECT_NEAR(EaseUtil::EaseInBack(0.5f, 1.0f, 0.0f, 1.0f, 0.0f), 0.125, 1e-6);
  EXPECT_NEAR(EaseUtil::EaseOutBack(0.5f, 1.0f, 0.0f, 1.0f, 0.0f), 0.875, 1e-6);
}

}  // namespace
