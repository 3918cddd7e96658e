#pragma once
#include <functional>
#include <vector>

#include "engine/core/Vector3.h"

namespace game {

/// A path as points keyed by their distance along it, and interpolation along such a path.
class KeyFrameList {
 public:
  struct ELEM {
    float keyframe = 0.0f;  // distance from the first point along the path
    engine::Vector3 pos;
  };
  /// f(t, list, idx): the point at distance t, where idx = FindIndex(t, list).
  using LerpFunc = std::function<engine::Vector3(float, const std::vector<ELEM>&, int)>;

  /// Key frames of a polyline: running sums of the straight distances (0 first, the length last).
  static std::vector<ELEM> CreateFromPosList(const std::vector<engine::Vector3>& pos_list);
  /// Index of the last element whose keyframe is <= t (the last index when none is greater);
  /// 0 when t lies before the first element, -1 for an empty list.
  static int FindIndex(float t, const std::vector<ELEM>& list);
  /// fnc(t, list, FindIndex(t, list)); the zero vector for an empty list.
  static engine::Vector3 LerpKeyFrame(float t, const std::vector<ELEM>& list, const LerpFunc& fnc);
  /// Straight-line interpolation within segment idx (u clamped to 0..1); the last point at or past
  /// the last element.
  static engine::Vector3 DefaultLerpFunc(float t, const std::vector<ELEM>& list, int idx);
};

}  // namespace game
