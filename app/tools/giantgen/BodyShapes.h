#pragma once
// Smooth body shapes for the giants' mesh pieces, built in bone space: rounded blobs
// (superellipsoids) for the trunk, the head, hands and feet, tapered tubes for limbs, and flat
// discs for the cut surfaces. Vertices are shared between neighbouring faces and no normals are
// written, so the loader's area-weighted normals shade every piece smoothly.
#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace giantgen::shapes {

struct P {
  double x = 0, y = 0, z = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline constexpr double kPi = 3.14159265358979323846;

/// Signed power: keeps the sign of `w`, raises its size to `e` (below 1: boxier shapes).
inline double SPow(double w, double e) { return (w < 0 ? -1.0 : 1.0) * std::pow(std::fabs(w), e); }

/// Triangles whose front faces (Cross(b - a, c - a)) look away from the shape's inside.
class Builder {
 public:
  int Add(P p) {
    v_.push_back(p);
    return static_cast<int>(v_.size()) - 1;
  }
  /// One triangle, turned so that its front faces `out`.
  void Tri(int a, int b, int c, P out) {
    if (Dot(Cross(v_[b] - v_[a], v_[c] - v_[a]), out) < 0) std::swap(b, c);
    t_.insert(t_.end(), {a, b, c});
  }

  /// A superellipsoid around `c` with half-sizes `r`; `e` 1 is an ellipsoid, smaller is boxier.
  /// `flare` widens it toward the top (a chest with shoulders) or, negative, toward the bottom.
  void Blob(P c, P r, double e = 1.0, int segs = 14, int rings = 10, double flare = 0.0) {
    const int top = Add({c.x, c.y + r.y, c.z});
    std::vector<std::vector<int>> ring;
    for (int i = 1; i < rings; ++i) {
      const double th = kPi / 2 - kPi * i / rings;
      const double cy = SPow(std::sin(th), e), cr = SPow(std::cos(th), e);
      const double w = 1.0 + flare * cy;
      std::vector<int> row;
      for (int j = 0; j < segs; ++j) {
        const double ph = 2 * kPi * j / segs;
        row.push_back(Add(
            {c.x + r.x * cr * SPow(std::cos(ph), e) * w, c.y + r.y * cy, c.z + r.z * cr * SPow(std::sin(ph), e) * w}));
      }
      ring.push_back(row);
    }
    const int bottom = Add({c.x, c.y - r.y, c.z});
    auto out = [&](int a, int b, int d) { return (v_[a] + v_[b] + v_[d]) * (1.0 / 3.0) - c; };
    const int n = segs;
    for (int j = 0; j < n; ++j) {
      const int a = ring.front()[j], b = ring.front()[(j + 1) % n];
      Tri(top, a, b, out(top, a, b));
      const int d = ring.back()[j], f = ring.back()[(j + 1) % n];
      Tri(bottom, d, f, out(bottom, d, f));
    }
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      for (int j = 0; j < n; ++j) {
        const int a = ring[i][j], b = ring[i][(j + 1) % n], d = ring[i + 1][j], f = ring[i + 1][(j + 1) % n];
        Tri(a, b, f, out(a, b, f));
        Tri(a, f, d, out(a, f, d));
      }
  }

  /// An open tube along y from `y0` (top) down to `y1`, radius `r0` at the top to `r1` at the
  /// bottom, swelling by `bulge` in the middle; `sx`, `sz` flatten its section, `dz` moves it.
  void Tube(double y0, double y1, double r0, double r1, double bulge = 0.0, double sx = 1.0, double sz = 1.0,
            double dz = 0.0, int segs = 12, int rings = 6) {
    std::vector<std::vector<int>> ring;
    for (int i = 0; i <= rings; ++i) {
      const double t = static_cast<double>(i) / rings;
      const double r = (r0 + (r1 - r0) * t) * (1.0 + bulge * std::sin(kPi * t));
      const double y = y0 + (y1 - y0) * t;
      std::vector<int> row;
      for (int j = 0; j < segs; ++j) {
        const double ph = 2 * kPi * j / segs;
        row.push_back(Add({r * sx * std::cos(ph), y, dz + r * sz * std::sin(ph)}));
      }
      ring.push_back(row);
    }
    auto out = [&](int a, int b, int d) {
      P m = (v_[a] + v_[b] + v_[d]) * (1.0 / 3.0);
      return P{m.x, 0.0, m.z - dz};
    };
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < segs; ++j) {
        const int a = ring[i][j], b = ring[i][(j + 1) % segs], d = ring[i + 1][j], f = ring[i + 1][(j + 1) % segs];
        Tri(a, b, f, out(a, b, f));
        Tri(a, f, d, out(a, f, d));
      }
  }

  /// A flat elliptic disc at `c` facing `n` (a unit axis: ±x, ±y or ±z) with radii `ra`, `rb`
  /// along the other two axes.
  void Disc(P c, P n, double ra, double rb, int segs = 14) {
    const P u = std::fabs(n.y) > 0.5 ? P{1, 0, 0} : P{0, 1, 0};
    const P w = Cross(n, u);
    const int mid = Add(c);
    std::vector<int> rim;
    for (int j = 0; j < segs; ++j) {
      const double ph = 2 * kPi * j / segs;
      rim.push_back(Add(c + u * (ra * std::cos(ph)) + w * (rb * std::sin(ph))));
    }
    for (int j = 0; j < segs; ++j) Tri(mid, rim[j], rim[(j + 1) % segs], n);
  }

  /// The number of vertices so far: pass it to Move to shift what is built after it.
  int Mark() const { return static_cast<int>(v_.size()); }
  /// Shifts every vertex from index `from` on by `d` (a limb built on the axis, then put in place).
  void Move(int from, P d) {
    for (std::size_t i = static_cast<std::size_t>(from); i < v_.size(); ++i) v_[i] = v_[i] + d;
  }

  bool empty() const { return t_.empty(); }

  /// {"vertices": [...], "triangles": [...]}, coordinates rounded to a millimetre's tenth.
  nlohmann::ordered_json ToJson(double scale) const {
    auto r = [](double v) {
      double x = std::round(v * 10000.0) / 10000.0;
      return x == 0.0 ? 0.0 : x;
    };
    nlohmann::ordered_json verts = nlohmann::ordered_json::array();
    for (const P& p : v_)
      verts.push_back(nlohmann::ordered_json::array({r(p.x * scale), r(p.y * scale), r(p.z * scale)}));
    return nlohmann::ordered_json{{"vertices", verts}, {"triangles", t_}};
  }

 private:
  std::vector<P> v_;
  std::vector<int> t_;
};

}  // namespace giantgen::shapes
