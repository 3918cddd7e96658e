#include "engine/render/DetailPattern.h"

#include <algorithm>
#include <cmath>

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

// Smooth value noise over a lattice of `period` cells across the unit square, so it tiles.
float Noise(float u, float v, int period, int seed) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  auto at = [&](int i, int j) { return Hash(Wrap(i, period), Wrap(j, period), seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Distance to the nearest joint of a jittered cell pattern of `period` cells, over the cell size.
float Joint(float u, float v, int period) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  float d1 = 1e9f, d2 = 1e9f;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const float px = static_cast<float>(gx) + 0.15f + 0.7f * Hash(Wrap(gx, period), Wrap(gy, period), 7);
      const float py = static_cast<float>(gy) + 0.15f + 0.7f * Hash(Wrap(gx, period), Wrap(gy, period), 11);
      const float d = std::hypot(px - x, py - y);
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
  return (d2 - d1) * 0.5f;  // half the gap between the two nearest centres: 0 on a joint
}

std::uint8_t Byte(float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

DetailPattern DetailPattern::Make(int size) {
  DetailPattern p;
  p.size = std::max(size, 8);
  p.rgba.resize(static_cast<std::size_t>(p.size) * p.size * 4);
  const float inv = 1.0f / static_cast<float>(p.size);
  for (int y = 0; y < p.size; ++y)
    for (int x = 0; x < p.size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * inv, v = (static_cast<float>(y) + 0.5f) * inv;
      const float fine = 0.5f * Noise(u, v, 32, 1) + 0.3f * Noise(u, v, 64, 2) + 0.2f * Noise(u, v, 16, 3);
      const float broad = 0.65f * Noise(u, v, 4, 4) + 0.35f * Noise(u, v, 8, 5);
      const float joint = 1.0f - std::min(1.0f, Joint(u, v, 8) / 0.09f);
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
