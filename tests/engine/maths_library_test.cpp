// The maths library every target links (third_party/musl-math): the functions the game, the
// engine and Bullet call give its bits, not the platform C library's. The arguments are ones where
// glibc rounds the other way, so a build that links the wrong library fails here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "LinearMath/btScalar.h"

namespace {

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
std::uint64_t Bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Arguments pass through volatile so the compiler cannot fold the call at compile time.
template <class T>
T Opaque(T v) {
  volatile T x = v;
  return x;
}

struct FloatCase {
  const char* name;
  float (*fn)(float);
  float x, expected;
};

TEST(MathsLibraryTest, FloatFunctionsGiveTheVendoredBits) {
  const FloatCase cases[] = {
      {"sinf", [](float x) { return std::sin(x); }, -0x1.3fac72p+3f, 0x1.122484p-1f},
      {"cosf", [](float x) { return std::cos(x); }, -0x1.147454p+3f, -0x1.69f942p-1f},
      {"tanf", [](float x) { return std::tan(x); }, -0x1.7ff62cp+0f, -0x1.c249d6p+3f},
      {"asinf", [](float x) { return std::asin(x); }, -0x1.fff584p-1f, -0x1.8ee2cap+0f},
      {"acosf", [](float x) { return std::acos(x); }, -1.0f, 0x1.921fb4p+1f},
      {"atanf", [](float x) { return std::atan(x); }, -0x1.218adap+3f, -0x1.75f2p+0f},
      {"btSin", [](float x) { return btSin(x); }, -0x1.3fac72p+3f, 0x1.122484p-1f},
      {"btAcos", [](float x) { return btAcos(x); }, -1.0f, 0x1.921fb4p+1f},
  };
  for (const FloatCase& c : cases) EXPECT_EQ(Bits(c.fn(Opaque(c.x))), Bits(c.expected)) << c.name << "(" << c.x << ")";
  EXPECT_EQ(Bits(std::atan2(Opaque(0x1.a7f988p+0f), Opaque(-0x1.2fd93cp+2f))), Bits(0x1.672982p+1f)) << "atan2f";
}

struct DoubleCase {
  const char* name;
  double (*fn)(double);
  double x, expected;
};

TEST(MathsLibraryTest, DoubleFunctionsGiveTheVendoredBits) {
  const DoubleCase cases[] = {
      {"sin", [](double x) { return std::sin(x); }, -0x1.3ffb15b573eabp+3, 0x1.1647ef58935e6p-1},
      {"cos", [](double x) { return std::cos(x); }, -0x1.3fe76c8b43958p+3, -0x1.ae7034befc741p-1},
      {"tan", [](double x) { return std::tan(x); }, -0x1.7ec95bff04578p+0, -0x1.a6d4c979642c5p+3},
      {"asin", [](double x) { return std::asin(x); }, -0x1.fed527e521577p-1, -0x1.80d55de1c3d16p+0},
      {"acos", [](double x) { return std::acos(x); }, -0x1.ff84cad57bc7fp-1, 0x1.8c92cf64be4f2p+1},
      {"atan", [](double x) { return std::atan(x); }, -0x1.3fae147ae147bp+3, -0x1.789553ffa375cp+0},
      {"exp", [](double x) { return std::exp(x); }, -0x1.2f2b020c49ba6p+3, 0x1.42389a5b5c0c4p-14},
      {"log", [](double x) { return std::log(x); }, 0x1.9bf574f722e1bp+4, 0x1.9fc96e1f9e342p+1},
  };
  for (const DoubleCase& c : cases) EXPECT_EQ(Bits(c.fn(Opaque(c.x))), Bits(c.expected)) << c.name << "(" << c.x << ")";
  EXPECT_EQ(Bits(std::atan2(Opaque(-0x1.33e2ed6d05a73p+2), Opaque(-0x1.4p+2))), Bits(-0x1.300fe1f8d2fp+1)) << "atan2";
}

// The compiler merges a sine and a cosine of one argument into one sincosf call; that call must
// give the same bits as the separate functions, or an optimisation would move a run. The separate
// calls go through volatile pointers, so that they are not merged here too.
TEST(MathsLibraryTest, SincosAgreesWithSinAndCos) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's interceptor sends sincosf to the C library's";
#endif
  float (*volatile sin_fn)(float) = sinf;
  float (*volatile cos_fn)(float) = cosf;
  int differ = 0;
  for (int i = -20000; i <= 20000; ++i) {
    const float x = Opaque(static_cast<float>(i) * 0.0137f);
    float s = 0, c = 0;
    sincosf(x, &s, &c);
    differ += Bits(s) != Bits(sin_fn(x)) || Bits(c) != Bits(cos_fn(x));
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
