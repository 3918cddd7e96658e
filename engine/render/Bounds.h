/*
 * Keeps a box as centre and half-size, and works out its corners when it has to grow, test a point
 * or meet a ray. Growing goes from the fields to min() and max() and back through SetMinMax. The
 * tests rely on extents that are not negative.
 */
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Ray.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Axis-aligned box given by its centre and half-size.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // A box from 0 to 2 on one axis that takes in 5 becomes centre 2.5, extent 2.5.
  void Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
              {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
  }
  void Encapsulate(const Bounds& b) {
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  /// Whether the ray meets the box; `distance` gets the entry distance (0 when it starts inside).
  bool IntersectRay(const Ray& r, float* distance = nullptr) const {
    // Starting at 0 rejects boxes behind the origin.
    float t0 = 0.0f, t1 = INFINITY;
    Vector3 lo = min(), hi = max();
    for (int i = 0; i < 3; ++i) {
      float o = r.origin[i], d = r.direction[i], a = lo[i], b = hi[i];
      // A ray parallel to this slab would divide by almost zero; it can only hit if it starts
      // between the two planes.
      if (std::fabs(d) < 1e-12f) {
        if (o < a || o > b) return false;
        continue;
      }
      float n = (a - o) / d, f = (b - o) / d;
      if (n > f) std::swap(n, f);
      t0 = std::max(t0, n);
      t1 = std::min(t1, f);
      if (t0 > t1) return false;
    }
    if (distance) *distance = t0;
    return true;
  }
  /// The axis-aligned box around this box's eight corners carried through `m`.
  Bounds Transformed(const Matrix4x4& m) const {
    Bounds out(m.MultiplyPoint3x4(center), Vector3{});
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the signs: 5 gives +x, -y, +z.
      Vector3 c{i & 1 ? extents.x : -extents.x, i & 2 ? extents.y : -extents.y, i & 4 ? extents.z : -extents.z};
      out.Encapsulate(m.MultiplyPoint3x4(center + c));
    }
    return out;
  }
  bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

}  // namespace engine
