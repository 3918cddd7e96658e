// The printf-based shortest float text (used where the standard library has no floating-point
// std::to_chars) must give exactly what std::to_chars gives.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/FloatText.h"

namespace {

// Holds engine::detail::ShortestFloatTextByPrintf against std::to_chars as the reference, first on
// hand-picked edge values and then on random bit patterns. ToChars supplies the expected text, and
// the two strings must agree character for character, so the sign and the choice of plain or
// exponent form count as much as the digits. The last test goes through the public
// engine::ShortestFloatText and compares with fixed strings instead.
std::string ToChars(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("error");
}

TEST(FloatText, PrintfVersionMatchesToCharsOnEdgeValues) {
  // Whole numbers are exact in a float only up to 2^24, so the literal 16777217.0f becomes
  // 16777216 and both rows expect the same text.
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         0.1f,
                         0.5f,
                         1.5f,
                         2.25f,
                         10.0f,
                         100.0f,
                         1e5f,
                         1e6f,
                         123456.0f,
                         1234567.0f,
                         1e7f,
                         1e10f,
                         1.5e10f,
                         3.4028235e38f,
                         1e-3f,
                         1e-4f,
                         1e-5f,
                         1.25e-5f,
                         0.001234f,
                         1e-38f,
                         1.17549435e-38f,
                         1e-45f,
                         0.3f,
                         16777216.0f,
                         16777217.0f,
                         0.0001f,
                         12.5f,
                         99.99f,
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  for (float v : cases) EXPECT_EQ(engine::detail::ShortestFloatTextByPrintf(v), ToChars(v)) << v;
  EXPECT_EQ(engine::detail::ShortestFloatTextByPrintf(std::nanf("")), "nan");
}

TEST(FloatText, PrintfVersionMatchesToCharsOnRandomBitPatterns) {
  // The seed is fixed, so a failing pattern comes up again on the next run.
  std::mt19937 rng(7);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t bits = rng();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // Infinity and NaN have all exponent bits set, 1 pattern in 256, so about 78 of the 20000 are
    // skipped and the floor of 19000 below holds with room to spare.
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(engine::detail::ShortestFloatTextByPrintf(v), ToChars(v)) << "bits " << bits;
    ++checked;
  }
  EXPECT_GT(checked, 19000);
}

TEST(FloatText, PublicFunctionIsToCharsHere) {
  EXPECT_EQ(engine::ShortestFloatText(0.1f), "0.1");
  EXPECT_EQ(engine::ShortestFloatText(-2.5e-7f), "-2.5e-07");
}

}  // namespace
