/*
 * Four plain floats, compared exactly per component, unlike the tolerant equality of Vector2 and
 * Vector3.
 */
#pragma once

namespace engine {

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Vector4&) const = default;
};

}  // namespace engine
