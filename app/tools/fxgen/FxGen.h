#pragma once
// Builds the meshes of the effects, the props' looks (rocks, arrows) and the player's gun.
// Every mesh is faceted (each face has its own vertices and normal), which gives the hard-edged,
// low-poly look at phone size. Header-only so that the tool and the test that checks the
// committed output is current compile the very same code.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fxgen {

using Json = nlohmann::ordered_json;

inline constexpr double kPi = 3.14159265358979323846;

struct P {
  double x = 0, y = 0, z = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline P Cross(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Len(P a) { return std::sqrt(Dot(a, a)); }
inline P Unit(P a) {
  const double l = Len(a);
  return l > 1e-12 ? a * (1.0 / l) : P{0, 1, 0};
}

/// A fixed sequence of numbers in [0, 1), so the same shapes come out on every machine.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
  double Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<double>(s_ % 100000u) / 100000.0;
  }
  double Range(double a, double b) { return a + (b - a) * Next(); }

 private:
  std::uint32_t s_;
};

/// Faceted triangles; each call turns its triangle so that its front face looks along `out`
/// (the engine's front face: Cross(b - a, c - a) points out of it).
class Mesh {
 public:
  void Tri(P a, P b, P c, P out) {
    P n = Cross(b - a, c - a);
    if (Dot(n, out) < 0) {
      std::swap(b, c);
      n = n * -1.0;
    }
    n = Unit(n);
    const int base = static_cast<int>(v_.size());
    for (P p : {a, b, c}) {
      v_.push_back(p);
      n_.push_back(n);
    }
    t_.insert(t_.end(), {base, base + 1, base + 2});
  }
  /// A triangle seen from both sides (flat pieces: fletching, flashes, rings).
  void Both(P a, P b, P c) {
    const P n = Cross(b - a, c - a);
    Tri(a, b, c, n);
    Tri(a, b, c, n * -1.0);
  }
  void Quad(P a, P b, P c, P d, P out) {
    Tri(a, b, c, out);
    Tri(a, c, d, out);
  }
  /// A convex solid from rings of points: `rings[i]` all have the same number of points around
  /// the axis; consecutive rings are joined, the first and last are capped. `centre` lies inside.
  void Loft(const std::vector<std::vector<P>>& rings, P centre, bool cap_start = true, bool cap_end = true) {
    const std::size_t n = rings.front().size();
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
      for (std::size_t i = 0; i < n; ++i) {
        const P a = rings[r][i], b = rings[r][(i + 1) % n], c = rings[r + 1][(i + 1) % n], d = rings[r + 1][i];
        const P mid = (a + b + c + d) * 0.25;
        // Outward: away from the axis point nearest to this face.
        const P out = mid - Nearest(rings, r, mid, centre);
        Tri(a, b, c, out);
        Tri(a, c, d, out);
      }
    auto cap = [&](const std::vector<P>& ring, P away) {
      P c{};
      for (P p : ring) c = c + p;
      c = c * (1.0 / static_cast<double>(n));
      for (std::size_t i = 0; i < n; ++i) Tri(c, ring[i], ring[(i + 1) % n], away);
    };
    if (cap_start) cap(rings.front(), Centroid(rings.front()) - Centroid(rings[1]));
    if (cap_end) cap(rings.back(), Centroid(rings.back()) - Centroid(rings[rings.size() - 2]));
  }
  /// A convex hull-like body from points on a deformed sphere (rocks and chunks): an
  /// icosahedron subdivided once, each vertex pushed in or out by `noise`, scaled by `r`.
  void Lump(P c, P r, Noise& noise, double roughness, int subdivide = 1) {
    std::vector<P> v;
    std::vector<int> f;
    Icosahedron(v, f);
    for (int s = 0; s < subdivide; ++s) Subdivide(v, f);
    for (P& p : v) {
      const double k = 1.0 + noise.Range(-roughness, roughness);
      p = P{p.x * r.x * k, p.y * r.y * k, p.z * r.z * k};
    }
    // Flatten a few sides into broken faces: points beyond a random plane are pulled onto it.
    for (int cut = 0; cut < 3; ++cut) {
      const P n = Unit(P{noise.Range(-1, 1), noise.Range(-1, 1), noise.Range(-1, 1)});
      const double d = noise.Range(0.55, 0.8) * std::min(r.x, std::min(r.y, r.z));
      for (P& p : v) {
        const double e = Dot(p, n) - d;
        if (e > 0) p = p - n * e;
      }
    }
    for (std::size_t i = 0; i < f.size(); i += 3) {
      const P a = v[f[i]] + c, b = v[f[i + 1]] + c, d = v[f[i + 2]] + c;
      const P mid = (a + b + d) * (1.0 / 3.0);
      Tri(a, b, d, mid - c);
    }
  }
  /// A box with its edges cut off by `bevel` (a fraction of the smallest half-size).
  void Box(P c, P h, double bevel = 0.0) {
    if (bevel <= 0.0) {
      Loft({{c + P{-h.x, -h.y, -h.z}, c + P{h.x, -h.y, -h.z}, c + P{h.x, h.y, -h.z}, c + P{-h.x, h.y, -h.z}},
            {c + P{-h.x, -h.y, h.z}, c + P{h.x, -h.y, h.z}, c + P{h.x, h.y, h.z}, c + P{-h.x, h.y, h.z}}},
           c);
      return;
    }
    const double b = bevel * std::min(h.x, h.y);
    auto ring = [&](double z) {
      return std::vector<P>{c + P{-h.x + b, -h.y, z}, c + P{h.x - b, -h.y, z}, c + P{h.x, -h.y + b, z},
                            c + P{h.x, h.y - b, z},   c + P{h.x - b, h.y, z},  c + P{-h.x + b, h.y, z},
                            c + P{-h.x, h.y - b, z},  c + P{-h.x, -h.y + b, z}};
    };
    Loft({ring(-h.z), ring(h.z)}, c);
  }
  /// A tube along z from z0 to z1 with radii r0 and r1, `segs` sides, centred at (x, y).
  void Tube(double x, double y, double z0, double z1, double r0, double r1, int segs) {
    auto ring = [&](double z, double r) {
      std::vector<P> out;
      for (int i = 0; i < segs; ++i) {
        const double a = 2 * kPi * (i + 0.5) / segs;
        out.push_back(P{x + r * std::cos(a), y + r * std::sin(a), z});
      }
      return out;
    };
    Loft({ring(z0, r0), ring(z1, r1)}, P{x, y, (z0 + z1) / 2});
  }

  bool empty() const { return t_.empty(); }

  Json ToJson() const {
    auto r = [](double v) {
      const double x = std::round(v * 10000.0) / 10000.0;
      return x == 0.0 ? 0.0 : x;
    };
    Json verts = Json::array(), norms = Json::array();
    for (P p : v_) verts.push_back(Json::array({r(p.x), r(p.y), r(p.z)}));
    for (P p : n_) norms.push_back(Json::array({r(p.x), r(p.y), r(p.z)}));
    return Json{{"vertices", verts}, {"normals", norms}, {"triangles", t_}};
  }

 private:
  static P Centroid(const std::vector<P>& ring) {
    P c{};
    for (P p : ring) c = c + p;
    return c * (1.0 / static_cast<double>(ring.size()));
  }
  static P Nearest(const std::vector<std::vector<P>>& rings, std::size_t r, P, P) {
    return (Centroid(rings[r]) + Centroid(rings[r + 1])) * 0.5;
  }
  static void Icosahedron(std::vector<P>& v, std::vector<int>& f) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (P& p : v) p = Unit(p);
    f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
         3, 9,  4, 3, 4, 2, 3, 2, 6, 3, 6, 8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1};
  }
  static void Subdivide(std::vector<P>& v, std::vector<int>& f) {
    std::map<std::pair<int, int>, int> mids;
    auto mid = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      if (auto it = mids.find(key); it != mids.end()) return it->second;
      v.push_back(Unit((v[a] + v[b]) * 0.5));
      return mids[key] = static_cast<int>(v.size()) - 1;
    };
    std::vector<int> out;
    for (std::size_t i = 0; i < f.size(); i += 3) {
      const int a = f[i], b = f[i + 1], c = f[i + 2];
      const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      out.insert(out.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = std::move(out);
  }

  std::vector<P> v_, n_;
  std::vector<int> t_;
};

// --- effects ---------------------------------------------------------------------------------

/// A flat ring of outer radius 0.5 and inner radius `inner`, seen from both sides: lying in the
/// x-z plane (on the ground), or `upright` in the x-y plane (facing a camera that looks along z).
inline Mesh Ring(double inner, int segs, bool upright = false) {
  Mesh m;
  auto at = [&](double a, double r) {
    return upright ? P{r * std::cos(a), r * std::sin(a), 0} : P{r * std::cos(a), 0, r * std::sin(a)};
  };
  for (int i = 0; i < segs; ++i) {
    const double a0 = 2 * kPi * i / segs, a1 = 2 * kPi * (i + 1) / segs;
    const P o0 = at(a0, 0.5), o1 = at(a1, 0.5), i0 = at(a0, inner), i1 = at(a1, inner);
    m.Both(o0, o1, i1);
    m.Both(o0, i1, i0);
  }
  return m;
}

/// A burn mark lying in the x-z plane: a disc of radius about 0.5 with a ragged edge.
inline Mesh Scorch() {
  Mesh m;
  Noise n(7);
  const int segs = 18;
  std::vector<P> edge;
  for (int i = 0; i < segs; ++i) {
    const double a = 2 * kPi * i / segs, r = 0.5 * n.Range(0.7, 1.0);
    edge.push_back(P{r * std::cos(a), 0, r * std::sin(a)});
  }
  for (int i = 0; i < segs; ++i) m.Tri(P{}, edge[i], edge[(i + 1) % segs], P{0, 1, 0});
  return m;
}

/// A diamond of length 1 along z, 0.3 across (a spark, stretched along its motion).
inline Mesh Spark() {
  Mesh m;
  const P f{0, 0, 0.5}, b{0, 0, -0.5};
  const P ring[4] = {{0.15, 0, 0}, {0, 0.15, 0}, {-0.15, 0, 0}, {0, -0.15, 0}};
  for (int i = 0; i < 4; ++i) {
    const P a = ring[i], c = ring[(i + 1) % 4];
    m.Tri(f, a, c, (a + c) * 0.5 + P{0, 0, 0.1});
    m.Tri(b, a, c, (a + c) * 0.5 - P{0, 0, 0.1});
  }
  return m;
}

/// A chunk of about unit size with broken faces (debris, rock fragments, blood clots).
inline Mesh Chunk(std::uint32_t seed, P r, double roughness = 0.25) {
  Mesh m;
  Noise n(seed);
  m.Lump(P{}, r, n, roughness, 0);
  return m;
}

/// A blob of about unit size (fireball, smoke puff): an icosahedron subdivided once, lightly
/// dented, so it reads as a cloud rather than a ball.
inline Mesh Puff() {
  Mesh m;
  Noise n(3);
  m.Lump(P{}, P{0.5, 0.5, 0.5}, n, 0.12, 1);
  return m;
}

/// A muzzle flash pointing along +z: a four-pointed star across the muzzle and two crossed
/// blades forward, 1 long, all seen from both sides.
inline Mesh Flash() {
  Mesh m;
  for (int i = 0; i < 4; ++i) {
    const double a = kPi / 2 * i + kPi / 4;
    const P tip{0.5 * std::cos(a), 0.5 * std::sin(a), 0};
    const P l{0.12 * std::cos(a + 0.7), 0.12 * std::sin(a + 0.7), 0};
    const P r{0.12 * std::cos(a - 0.7), 0.12 * std::sin(a - 0.7), 0};
    m.Both(P{}, l, tip);
    m.Both(P{}, tip, r);
  }
  for (int side = 0; side < 2; ++side) {
    const P across = side == 0 ? P{0.16, 0, 0} : P{0, 0.16, 0};
    const P tip{0, 0, 1.0}, mid{0, 0, 0.35};
    m.Both(across * -1.0, mid, tip);
    m.Both(across, tip, mid);
    m.Both(across * -1.0, P{}, mid);
    m.Both(across, mid, P{});
  }
  return m;
}

/// The edge-of-screen marker: a chevron in the x-y plane pointing along +x, 0.1 long, seen
/// from both sides.
inline Mesh Pointer() {
  Mesh m;
  const P tip{0.05, 0, 0}, top{-0.05, 0.045, 0}, bottom{-0.05, -0.045, 0}, notch{-0.025, 0, 0};
  m.Both(tip, top, notch);
  m.Both(tip, notch, bottom);
  return m;
}

// --- props -------------------------------------------------------------------------------------

/// The thrown rock: about unit size (the template scales it to the collider's ball).
inline Mesh Rock(std::uint32_t seed) {
  Mesh m;
  Noise n(seed);
  m.Lump(P{}, P{0.5, 0.45, 0.5}, n, 0.18, 1);
  return m;
}

/// An arrow along +z, 1 long, 0.06 thick: the shaft, the head and the nock.
inline Mesh ArrowShaft() {
  Mesh m;
  m.Tube(0, 0, -0.5, 0.36, 0.018, 0.018, 6);
  m.Tube(0, 0, -0.52, -0.5, 0.026, 0.026, 6);
  return m;
}
inline Mesh ArrowHead() {
  Mesh m;
  // A flat, barbed point: a diamond in two crossed planes.
  for (int side = 0; side < 2; ++side) {
    const P across = side == 0 ? P{0.07, 0, 0} : P{0, 0.07, 0};
    const P tip{0, 0, 0.5}, back{0, 0, 0.33}, barb = across + P{0, 0, 0.33};
    const P barb2 = across * -1.0 + P{0, 0, 0.33};
    const P neck{0, 0, 0.36};
    m.Both(tip, barb, neck);
    m.Both(tip, barb2, neck);
    m.Both(back, barb, neck);
    m.Both(back, barb2, neck);
  }
  return m;
}
/// Three vanes at the tail, 0.28 long and up to 0.11 tall.
inline Mesh ArrowFletching() {
  Mesh m;
  for (int i = 0; i < 3; ++i) {
    const double a = 2 * kPi * i / 3 + kPi / 2;
    const P out{std::cos(a), std::sin(a), 0};
    const P root0 = out * 0.018 + P{0, 0, -0.48}, root1 = out * 0.018 + P{0, 0, -0.22};
    const P tip0 = out * 0.13 + P{0, 0, -0.5}, tip1 = out * 0.1 + P{0, 0, -0.3};
    m.Both(root0, tip0, tip1);
    m.Both(root0, tip1, root1);
  }
  return m;
}

// --- the gun -------------------------------------------------------------------------------------
// A scoped rifle in the gun's own space (+z toward the muzzle, which sits at z 0.3, y 0.02).

inline Mesh GunMetal() {
  Mesh m;
  m.Box(P{0, 0, 0.01}, P{0.034, 0.045, 0.13}, 0.35);    // receiver
  m.Tube(0, 0.02, 0.14, 0.3, 0.016, 0.014, 8);          // barrel
  m.Tube(0, 0.02, 0.27, 0.31, 0.022, 0.022, 8);         // muzzle brake
  m.Box(P{0, -0.03, 0.18}, P{0.012, 0.01, 0.05});       // gas tube
  m.Box(P{0, -0.1, 0.03}, P{0.016, 0.06, 0.028}, 0.3);  // magazine
  m.Box(P{0, 0.055, -0.03}, P{0.008, 0.012, 0.012});    // rear scope mount
  m.Box(P{0, 0.055, 0.07}, P{0.008, 0.012, 0.012});     // front scope mount
  m.Box(P{0.0, -0.055, -0.055}, P{0.006, 0.02, 0.03});  // trigger guard
  return m;
}
inline Mesh GunScope() {
  Mesh m;
  m.Tube(0, 0.08, -0.07, 0.1, 0.017, 0.017, 10);
  m.Tube(0, 0.08, 0.08, 0.13, 0.021, 0.026, 10);   // objective bell
  m.Tube(0, 0.08, -0.1, -0.06, 0.022, 0.019, 10);  // eyepiece
  m.Box(P{0, 0.1, 0.02}, P{0.007, 0.008, 0.008});  // turret
  return m;
}
inline Mesh GunLens() {
  Mesh m;
  m.Tube(0, 0.08, 0.13, 0.134, 0.021, 0.021, 10);
  return m;
}
inline Mesh GunStock() {
  Mesh m;
  // The butt stock: deeper toward the shoulder, with a drop below the line of the bore.
  auto ring = [](double z, double top, double bottom, double half) {
    return std::vector<P>{P{-half, bottom, z}, P{half, bottom, z}, P{half, top, z}, P{-half, top, z}};
  };
  m.Loft({ring(-0.12, 0.025, -0.035, 0.02), ring(-0.24, 0.022, -0.07, 0.017), ring(-0.31, 0.026, -0.095, 0.019)},
         P{0, -0.025, -0.21});
  m.Box(P{0, -0.075, -0.095}, P{0.018, 0.035, 0.018}, 0.3);  // pistol grip
  m.Box(P{0, -0.012, 0.2}, P{0.026, 0.026, 0.07}, 0.4);      // handguard
  return m;
}

inline std::map<std::string, Json> Generate() {
  std::map<std::string, Json> out;
  out["Prefabs/Effects/Meshes/Ring"] = Ring(0.4, 48).ToJson();
  out["Prefabs/Effects/Meshes/RingUpright"] = Ring(0.36, 40, true).ToJson();
  out["Prefabs/Effects/Meshes/Scorch"] = Scorch().ToJson();
  out["Prefabs/Effects/Meshes/Spark"] = Spark().ToJson();
  out["Prefabs/Effects/Meshes/Puff"] = Puff().ToJson();
  out["Prefabs/Effects/Meshes/Flash"] = Flash().ToJson();
  out["Prefabs/Effects/Meshes/Pointer"] = Pointer().ToJson();
  for (std::uint32_t i = 0; i < 3; ++i)
    out["Prefabs/Effects/Meshes/Chunk" + std::to_string(i)] =
        Chunk(11 + i, P{0.5, 0.35 + 0.05 * i, 0.45 - 0.05 * i}).ToJson();
  out["Prefabs/Props/Meshes/Rock"] = Rock(5).ToJson();
  for (std::uint32_t i = 0; i < 3; ++i)
    out["Prefabs/Props/Meshes/RockPiece" + std::to_string(i)] = Chunk(21 + i, P{0.5, 0.45, 0.5}, 0.3).ToJson();
  out["Prefabs/Props/Meshes/ArrowShaft"] = ArrowShaft().ToJson();
  out["Prefabs/Props/Meshes/ArrowHead"] = ArrowHead().ToJson();
  out["Prefabs/Props/Meshes/ArrowFletching"] = ArrowFletching().ToJson();
  out["Prefabs/Player/Meshes/GunMetal"] = GunMetal().ToJson();
  out["Prefabs/Player/Meshes/GunScope"] = GunScope().ToJson();
  out["Prefabs/Player/Meshes/GunLens"] = GunLens().ToJson();
  out["Prefabs/Player/Meshes/GunStock"] = GunStock().ToJson();
  return out;
}

/// The committed text of one file.
inline std::string Text(const Json& j) { return j.dump() + "\n"; }

}  // namespace fxgen
