/*
 * Implements the curved path interpolation. GetLerpFunc returns a function that captures k, turns
 * the distance into a 0 to 1 fraction of the current segment and picks Calc4 where both outer
 * neighbours exist, Calc3 at either end.
 */
#include "game/data/Lagrange.h"

namespace game {

using engine::Vector3;

Vector3 Lagrange::Calc3(float t, float k, Vector3 p1, Vector3 p2, Vector3 p3) {
  const float w1 = (1.0f - t) * (1.0f - 2.0f * t);
  const float w2 = k * t * (1.0f - t);
  const float w3 = t * (2.0f * t - 1.0f);
  // The sum equals 1 - (4 - k) t (1 - t); for k = 3 it dips to 0.75 at t = 0.5, so the division
  // keeps the weights adding up to 1.
  return (p1 * w1 + p2 * w2 + p3 * w3) / (w1 + w2 + w3);
}

Vector3 Lagrange::Calc4(float t, float k, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
  return (Calc3(0.5f + 0.5f * t, k, p0, p1, p2) + Calc3(0.5f * t, k, p1, p2, p3)) * 0.5f;
}

KeyFrameList::LerpFunc Lagrange::GetLerpFunc(float k) {
  return [k](float t, const std::vector<KeyFrameList::ELEM>& list, int idx) -> Vector3 {
    const int size = static_cast<int>(list.size());
    if (size == 0) return {};
    if (idx < 0) idx = 0;
    if (idx >= size - 1) return list[0].pos;
    if (size == 2) return KeyFrameList::DefaultLerpFunc(t, list, idx);
    const float span = list[idx + 1].keyframe - list[idx].keyframe;
    // Two key frames at the same distance give a zero span; u then stays 0 instead of dividing by
    // zero.
    const float u = span > 0.0f ? (t - list[idx].keyframe) / span : 0.0f;
    if (idx + 2 < size && idx >= 1)
      return Calc4(u, k, list[idx - 1].pos, list[idx].pos, list[idx + 1].pos, list[idx + 2].pos);
    if (idx + 2 < size) return Calc3(u / 2.0f, k, list[0].pos, list[1].pos, list[2].pos);
    return Calc3(0.5f + u / 2.0f, k, list[idx - 1].pos, list[idx].pos, list[idx + 1].pos);
  };
}

}  // namespace game
