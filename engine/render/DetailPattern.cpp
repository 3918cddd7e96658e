#include "engine/render/DetailPattern.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// A fixed hash of a lattice point to [0, 1).
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Smooth value noise over a lattice of `period` cells across the unit square, so it tiles: the
// lattice's values are hashed once, and each column's and row's cell and blend weight once per
// pattern (the pattern has a texel per column and row, and every layer samples every texel).
class Noise {
 public:
  Noise(int period, int seed, int size) : period_(period), lattice_(static_cast<std::size_t>(period) * period) {
    for (int j = 0; j < period; ++j)
      for (int i = 0; i < period; ++i) lattice_[static_cast<std::size_t>(j) * period + i] = Hash(i, j, seed);
    const float inv = 1.0f / static_cast<float>(size);
    axis_.resize(static_cast<std::size_t>(size));
    for (int t = 0; t < size; ++t) {
      const float x = (static_cast<float>(t) + 0.5f) * inv * static_cast<float>(period);
      const int c = static_cast<int>(std::floor(x));
      float f = x - static_cast<float>(c);
      axis_[static_cast<std::size_t>(t)] = {Wrap(c, period), Wrap(c + 1, period), f * f * (3.0f - 2.0f * f)};
    }
  }
  float At(int tx, int ty) const {
    const Axis& x = axis_[static_cast<std::size_t>(tx)];
    const Axis& y = axis_[static_cast<std::size_t>(ty)];
    const float* r0 = &lattice_[static_cast<std::size_t>(y.c0) * period_];
    const float* r1 = &lattice_[static_cast<std::size_t>(y.c1) * period_];
    const float a = r0[x.c0], b = r0[x.c1], c = r1[x.c0], d = r1[x.c1];
    const float fx = x.f, fy = y.f;
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  }

 private:
  struct Axis {
    int c0, c1;  // the lattice column (or row) before and after the texel, wrapped
    float f;     // the smoothed blend between them
  };
  int period_;
  std::vector<float> lattice_;
  std::vector<Axis> axis_;
};

// Distance to the nearest joint of a jittered cell pattern of `period` cells, over the cell size;
// each cell's centre is hashed once.
class Joints {
 public:
  explicit Joints(int period) : period_(period), jitter_(static_cast<std::size_t>(period) * period) {
    for (int y = 0; y < period; ++y)
      for (int x = 0; x < period; ++x)
        jitter_[static_cast<std::size_t>(y) * period + x] = {Hash(x, y, 7), Hash(x, y, 11)};
  }
  float At(float u, float v) const {
    const float x = u * static_cast<float>(period_), y = v * static_cast<float>(period_);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    // The two nearest of the nine centres around: ranked by squared distance, with a margin far
    // wider than its rounding, so only the few that can be among the two pay for the exact one.
    float dx[9], dy[9], square[9];
    for (int j = -1, k = 0; j <= 1; ++j)
      for (int i = -1; i <= 1; ++i, ++k) {
        const int gx = cx + i, gy = cy + j;
        const auto& [hx, hy] = jitter_[static_cast<std::size_t>(Wrap(gy, period_)) * period_ + Wrap(gx, period_)];
        dx[k] = static_cast<float>(gx) + 0.15f + 0.7f * hx - x;
        dy[k] = static_cast<float>(gy) + 0.15f + 0.7f * hy - y;
        square[k] = dx[k] * dx[k] + dy[k] * dy[k];
      }
    float s1 = 1e30f, s2 = 1e30f;
    for (float q : square) {
      if (q < s1) {
        s2 = s1;
        s1 = q;
      } else if (q < s2) {
        s2 = q;
      }
    }
    const float reach = s2 * 1.001f;
    float d1 = 1e9f, d2 = 1e9f;
    for (int k = 0; k < 9; ++k) {
      if (square[k] > reach) continue;
      const float d = std::hypot(dx[k], dy[k]);
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
    return (d2 - d1) * 0.5f;  // half the gap between the two nearest centres: 0 on a joint
  }

 private:
  int period_;
  std::vector<std::pair<float, float>> jitter_;
};

std::uint8_t Byte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

DetailPattern DetailPattern::Make(int size) {
  DetailPattern p;
  p.size = std::max(size, 8);
  p.rgba.resize(static_cast<std::size_t>(p.size) * p.size * 4);
  const float inv = 1.0f / static_cast<float>(p.size);
  const Noise fine32(32, 1, p.size), fine64(64, 2, p.size), fine16(16, 3, p.size);
  const Noise broad4(4, 4, p.size), broad8(8, 5, p.size);
  const Joints joints(8);
  for (int y = 0; y < p.size; ++y)
    for (int x = 0; x < p.size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
      const float fine = 0.5f * fine32.At(x, y) + 0.3f * fine64.At(x, y) + 0.2f * fine16.At(x, y);
      const float broad = 0.65f * broad4.At(x, y) + 0.35f * broad8.At(x, y);
      const float joint = 1.0f - std::min(1.0f, joints.At(u, v) / 0.09f);
      std::uint8_t* o = &p.rgba[(static_cast<std::size_t>(y) * p.size + x) * 4];
      // Stretch the noise (which gathers around the middle) over the whole range.
      o[0] = Byte((fine - 0.5f) * 2.2f + 0.5f);
      o[1] = Byte((broad - 0.5f) * 2.0f + 0.5f);
      o[2] = Byte(joint);
      o[3] = 255;
    }
  return p;
}

}  // namespace engine
