// The ground's tiling pattern: it must repeat without a visible seam (the ground samples it
// with wrap-around over hundreds of metres) and each channel must carry a pattern at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/render/DetailPattern.h"

namespace {

using engine::DetailPattern;

int At(const DetailPattern& p, int x, int y, int c) {
  x = (x % p.size + p.size) % p.size;
  y = (y % p.size + p.size) % p.size;
  return p.rgba[(static_cast<std::size_t>(y) * p.size + x) * 4 + c];
}

// The mean step between neighbouring texels along x, over the columns [x0, x1).
double MeanStepX(const DetailPattern& p, int c, int x0, int x1) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < p.size; ++y)
    for (int x = x0; x < x1; ++x, ++n) sum += std::abs(At(p, x + 1, y, c) - At(p, x, y, c));
  return sum / n;
}

double MeanStepY(const DetailPattern& p, int c, int y0, int y1) {
  double sum = 0;
  int n = 0;
  for (int x = 0; x < p.size; ++x)
    for (int y = y0; y < y1; ++y, ++n) sum += std::abs(At(p, x, y + 1, c) - At(p, x, y, c));
  return sum / n;
}

TEST(DetailPattern, EveryChannelTilesWithoutASeamAndSpansARange) {
  const DetailPattern p = DetailPattern::Make(128);
  ASSERT_EQ(p.size, 128);
  ASSERT_EQ(p.rgba.size(), 128u * 128u * 4u);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE("channel " + std::to_string(c));
    // Across the wrap (last column to the first) the pattern steps no more than inside it: for
    // the smooth noise no more than on average, for the sharp joints no more than anywhere.
    auto worst = [&](auto step) {
      double w = 0;
      for (int i = 0; i + 1 < p.size - 1; ++i) w = std::max(w, step(i, i + 1));
      return w;
    };
    const double seam_x = MeanStepX(p, c, p.size - 1, p.size), seam_y = MeanStepY(p, c, p.size - 1, p.size);
    if (c < 2) {
      EXPECT_LE(seam_x, MeanStepX(p, c, 0, p.size - 1) * 1.5 + 1.0);
      EXPECT_LE(seam_y, MeanStepY(p, c, 0, p.size - 1) * 1.5 + 1.0);
    } else {
      EXPECT_LE(seam_x, worst([&](int a, int b) { return MeanStepX(p, c, a, b); }));
      EXPECT_LE(seam_y, worst([&](int a, int b) { return MeanStepY(p, c, a, b); }));
    }
    int lo = 255, hi = 0;
    for (int y = 0; y < p.size; ++y)
      for (int x = 0; x < p.size; ++x) {
        lo = std::min(lo, At(p, x, y, c));
        hi = std::max(hi, At(p, x, y, c));
      }
    EXPECT_GT(hi - lo, 150) << "a flat channel draws no detail";
  }
  for (int i = 3; i < static_cast<int>(p.rgba.size()); i += 4) ASSERT_EQ(p.rgba[i], 255);
}

TEST(DetailPattern, IsTheSameEveryTime) { EXPECT_EQ(DetailPattern::Make(64).rgba, DetailPattern::Make(64).rgba); }

}  // namespace

// The texels the ground has been drawn with (and its pictures checked against): a change to how
// the pattern is computed must leave every texel as it was. FNV-1a over the RGBA bytes.
TEST(DetailPattern, KeepsTheTexelsTheGroundIsDrawnWith) {
  const auto fingerprint = [](const DetailPattern& p) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : p.rgba) h = (h ^ b) * 1099511628211ull;
    return h;
  };
  EXPECT_EQ(fingerprint(DetailPattern::Make(64)), 0x22d92c29dab699f5ull);
  EXPECT_EQ(fingerprint(DetailPattern::Make(256)), 0x49f618a17762a13aull) << "the size the renderer uses";
}
