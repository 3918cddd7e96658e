/*
 * Three-component float vector maths for points and directions, passed by value and free of shared
 * state. Lengths and angles build on Dot and the squared magnitude, and functions that divide by a
 * length first handle the near-zero case, answering zero, the target or an angle of 0. The plain
 * division operators have no such check, so their callers must rule out a zero divisor.
 */
#pragma once
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

/// A point or direction in the engine's left-handed space: x right, y up, z forward.
struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqr_magnitude() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; zero for vectors shorter than 1e-5.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  void Normalize() { *this = normalized(); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(Vector3 a, Vector3 b) {
    // The order of arguments sets the sign: right x up gives forward, (0, 0, 1), and swapping them
    // gives back.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return Vector3{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude(); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  /// Interpolates with t clamped to [0, 1].
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // A t outside [0, 1] extrapolates: from x 0 to x 10, t = 1.5 gives 15.
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float max_delta) {
    Vector3 d{target.x - current.x, target.y - current.y, target.z - current.z};
    float m = d.magnitude();
    // Answering the target itself prevents overshoot and makes arrival exact; the zero test also
    // keeps the division below valid when max_delta is negative.
    if (m <= max_delta || m == 0.0f) return target;
    // With a distance of 10 and max_delta 3, k is 0.3 and the point moves 3 units.
    float k = max_delta / m;
    return {current.x + d.x * k, current.y + d.y * k, current.z + d.z * k};
  }
  /// Angle in degrees between two directions, in [0, 180].
  static float Angle(Vector3 from, Vector3 to) {
    // One square root of the product replaces two separate lengths.
    float denom = std::sqrt(from.sqr_magnitude() * to.sqr_magnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would answer
    // NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::RAD2DEG;
  }
  static Vector3 Project(Vector3 v, Vector3 on_normal) {
    float sq = on_normal.sqr_magnitude();
    if (sq < Mathf::EPSILON) return {};
    // Dividing by the squared length means on_normal need not be a unit vector: (3, 4, 0) on (2,
    // 0, 0) gives 6 / 4 = 1.5 times it, (3, 0, 0).
    return on_normal * (Dot(v, on_normal) / sq);
  }
  // With a near-zero normal Project answers zero, so v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 plane_normal) { return v - Project(v, plane_normal); }
  /// Spherical interpolation of directions: the angle and the length are interpolated separately.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  /// Approximate equality, as the engine compares vectors (squared distance below 1e-10).
  bool operator==(const Vector3& o) const { return (*this - o).sqr_magnitude() < 1e-10f; }
  // Any index other than 0 or 1 reads z; there is no range check.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace engine
