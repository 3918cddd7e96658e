/*
 * Builds rotations from axes, angles and directions, blends between them, and turns them back into
 * Euler angles. Nothing here keeps state. The builders end in AngleAxis or Normalize, which map
 * degenerate input to the identity instead of dividing by zero. A rotation and its negation are
 * the same turn, so the blends flip one operand when the dot product is negative. Vector3's slerp
 * also lives here because it turns its direction with AngleAxis.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

namespace engine {

Quaternion Quaternion::AngleAxis(float angle_deg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqr_magnitude() == 0.0f) return identity();
  // Half the angle goes in: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
  float h = angle_deg * Mathf::DEG2RAD * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float x_deg, float y_deg, float z_deg) {
  // The rightmost factor acts first, giving z, then x, then y; euler_angles relies on this order.
  return AngleAxis(y_deg, Vector3::up()) * AngleAxis(x_deg, Vector3::right()) * AngleAxis(z_deg, Vector3::forward());
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  if (m < Mathf::EPSILON) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

static Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by s, four times the component it solves for directly, so it picks one
  // that is well away from zero. A half turn about x has trace -1 and m00 = 1, giving s = 4 and x
  // = 1; the trace branch would divide by zero there.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqr_magnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqr_magnitude() == 0.0f) {
    // forward is parallel to up: any right axis perpendicular to forward will do.
    return FromToRotation(Vector3::forward(), f);
  }
  // f and r are perpendicular unit vectors, so u needs no normalizing.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqr_magnitude() == 0.0f || b.sqr_magnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite vectors the cross product and 1 + d both vanish, so a perpendicular axis is
  // chosen instead; up replaces right when a lies along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqr_magnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos, which normalizes to the half angle. At 90
  // degrees both are 1, giving 0.707 each.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(Normalize(a), Normalize(b)));
  // Turns below about 0.16 degrees count as zero, which RotateTowards uses to snap to its target.
  if (d > 0.999999f) return 0.0f;
  return std::acos(std::fmin(d, 1.0f)) * 2.0f * Mathf::RAD2DEG;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Near-equal rotations make sin(theta) almost zero, so a normalized lerp replaces the division.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float max_degrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Only the upper end is capped, so the step cannot overshoot: 30 degrees of a 90 degree gap
  // gives t = 1/3.
  return SlerpUnclamped(from, to, std::fmin(1.0f, max_degrees / angle));
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Values a hair under a full turn become 0, so rounding noise does not show as 359.9999; -90
  // becomes 270.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vector3 Quaternion::euler_angles() const {
  Quaternion q = Normalize(*this);
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  float m01 = 2.0f * (q.x * q.y - q.w * q.z);
  float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  (void)m01;
  // m12 is -sin(x). Rounding can push it just past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Near x = ±90 degrees, cos(x) scales both atan2 arguments above towards zero, and y and z
    // turn about the same axis. z is fixed at 0 and y takes the whole turn.
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {Wrap360(ex * Mathf::RAD2DEG), Wrap360(ey * Mathf::RAD2DEG), Wrap360(ez * Mathf::RAD2DEG)};
}

// Direction and length blend separately: lengths 2 and 4 at t = 0.5 give length 3. A near-zero
// vector has no usable direction, so that case is a plain lerp.
Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float la = a.magnitude(), lb = b.magnitude();
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float d = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
  float theta = std::acos(d);
  float len = la + (lb - la) * t;
  if (theta < 1e-5f) return LerpUnclamped(na, nb, t).normalized() * len;
  Vector3 axis;
  // Opposite directions have no unique axis, so one perpendicular to na is built from whichever of
  // right or up is not nearly parallel to it.
  if (d < -0.99999f) {
    axis = Cross(na, std::fabs(na.x) < 0.9f ? Vector3::right() : Vector3::up()).normalized();
  } else {
    axis = Cross(na, nb).normalized();
  }
  return (Quaternion::AngleAxis(theta * t * Mathf::RAD2DEG, axis) * na) * len;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

}  // namespace engine
