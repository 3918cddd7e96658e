#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "game/data/KeyFrameList.h"

namespace game {

/// Smooth interpolation along a key-framed path by blending three neighbouring points.
class Lagrange {
 public:
  /// Weights (1-t)(1-2t), k t (1-t), t (2t-1), normalised by their sum: p1 at t = 0, p3 at t = 1;
  /// with k = 4 the quadratic through p1, p2, p3 at t = 0, 0.5, 1.
  static engine::Vector3 Calc3(float t, float k, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3);
  /// The mean of two overlapping three-point blends; runs from p1 (t = 0) to p2 (t = 1).
  static engine::Vector3 Calc4(float t, float k, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                               engine::Vector3 p3);
  /// The curved interpolation for KeyFrameList::LerpKeyFrame. At or past the last key frame it
  /// answers the path's first point. A path of two points has no curve and is followed straight.
  static KeyFrameList::LerpFunc GetLerpFunc(float k);
};

}  // namespace game
