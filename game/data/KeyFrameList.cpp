/*
 * Builds a distance-keyed path from points and finds positions along it. For (0,0,0), (3,0,0),
 * (3,4,0) the keys are 0, 3 and 7; distance 5 falls in segment 1, halfway along, giving (3,2,0).
 */
#include "game/data/KeyFrameList.h"

#include "engine/core/Mathf.h"

namespace game {

using engine::Vector3;

std::vector<KeyFrameList::ELEM> KeyFrameList::CreateFromPosList(const std::vector<Vector3>& pos_list) {
  std::vector<ELEM> out;
  out.reserve(pos_list.size());
  float dist = 0.0f;
  Vector3 prev = pos_list.empty() ? Vector3{} : pos_list.front();
  for (const Vector3& p : pos_list) {
    dist += Vector3::Distance(prev, p);
    out.push_back(ELEM{dist, p});
    prev = p;
  }
  return out;
}

int KeyFrameList::FindIndex(float t, const std::vector<ELEM>& list) {
  // Expects keys in ascending order. The strict comparison picks the later of equal keys: with 0,
  // 5, 5, 9 and t = 5 the index is 2.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].keyframe > t) return i == 0 ? 0 : static_cast<int>(i) - 1;
  return static_cast<int>(list.size()) - 1;
}

Vector3 KeyFrameList::LerpKeyFrame(float t, const std::vector<ELEM>& list, const LerpFunc& fnc) {
  if (list.empty() || !fnc) return {};
  return fnc(t, list, FindIndex(t, list));
}

Vector3 KeyFrameList::DefaultLerpFunc(float t, const std::vector<ELEM>& list, int idx) {
  if (list.empty()) return {};
  const int size = static_cast<int>(list.size());
  if (idx < 0) idx = 0;
  if (idx >= size - 1) return list[size - 1].pos;
  const float span = list[idx + 1].keyframe - list[idx].keyframe;
  // Two equal points in a row give a zero span; the guard avoids dividing by it.
  const float u = span > 0.0f ? engine::Mathf::Clamp01((t - list[idx].keyframe) / span) : 0.0f;
  return list[idx].pos + (list[idx + 1].pos - list[idx].pos) * u;
}

}  // namespace game
