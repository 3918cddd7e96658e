/*
 * Keeps named paths as key-frame lists and answers positions and directions by distance along
 * them, and manages the containers that map copies live in. Queries look the path up through Path;
 * positions then go on to KeyFrameList with the straight or the curved function. Path queries need
 * no Init, but the containers are found only by Init, which ClearAll calls too.
 */
#include "game/data/MapControll.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/Lagrange.h"

namespace game {

using engine::Vector3;

// Set here as well, so that curved queries work on a path before Init has run.
MapControll::MapControll() : lerp_fnc_(Lagrange::GetLerpFunc(3.0f)) {}

void MapControll::Init() {
  if (isinit_) return;
  isinit_ = true;
  engine::Transform* own = transform();
  sources_ = own->Find("Sources");
  sources_replace_ = own->Find("SourcesReplace");
  clones_ = own->Find("Clones");
  // Hiding the container hides the originals beneath it; they serve as templates for copies placed
  // elsewhere.
  if (sources_) sources_->game_object()->SetActive(false);
  if (sources_replace_) sources_replace_->game_object()->SetActive(false);
  if (clones_) clones_->game_object()->SetActive(true);
  lerp_fnc_ = Lagrange::GetLerpFunc(3.0f);
}

void MapControll::ClearAll() {
  Init();
  // Only the children go; the container itself is kept, because Init won't look it up a second
  // time.
  if (clones_)
    for (engine::Transform* child : clones_->children()) engine::Destroy(child->game_object());
  name_type_map_.clear();
  pos_list_map_.clear();
  name_info_map_.clear();
}

void MapControll::CreateDevPosListPoint() {
  engine::Transform* root_src = dev_sources_ ? dev_sources_->Find("root") : nullptr;
  engine::Transform* point_src = dev_sources_ ? dev_sources_->Find("point") : nullptr;
  if (!root_src || !point_src || !dev_clones_) {
    engine::Log::Warning("MapControll.CreateDevPosListPoint: development markers \"root\" and \"point\" not set up");
    return;
  }
  for (const auto& [name, list] : pos_list_map_) {
    auto root = engine::Instantiate(*root_src->game_object(), dev_clones_.get());
    if (!root) continue;
    root->set_name(name);
    for (const KeyFrameList::ELEM& e : list) {
      auto point = engine::Instantiate(*point_src->game_object(), root->transform());
      if (!point) continue;
      point->set_name(name);
      point->transform()->set_local_position(e.pos);
    }
  }
}

const std::vector<KeyFrameList::ELEM>* MapControll::Path(const std::string& pos_name) const {
  // The result points into the map, so it must not be held across ClearAll.
  auto it = pos_list_map_.find(pos_name);
  return it == pos_list_map_.end() ? nullptr : &it->second;
}

Vector3 MapControll::LerpPosition(const std::string& pos_name, float dist, bool b_curve) const {
  const auto* list = Path(pos_name);
  if (!list) return {};
  if (dist < 0.0f) dist = 0.0f;
  return KeyFrameList::LerpKeyFrame(dist, *list, b_curve ? lerp_fnc_ : default_lerp_fnc_);
}

Vector3 MapControll::LerpDir(const std::string& pos_name, float dist, bool b_curve) const {
  // At the start the window looks ahead, further on it looks back: dist 0 compares 0 with 0.5,
  // dist 2 compares 1.5 with 2. For dist 0.3 the lower end is -0.2, which LerpPosition raises to
  // 0.
  float d0 = dist, d1 = dist + 0.5f;
  if (dist > 0.0f) {
    d0 = dist - 0.5f;
    d1 = dist;
  }
  const Vector3 v = LerpPosition(pos_name, d1, b_curve) - LerpPosition(pos_name, d0, b_curve);
  return v.magnitude() <= 0.00001f ? Vector3{} : v / v.magnitude();
}

Vector3 MapControll::GetDirection(const std::string& pos_name, float dist) const {
  const auto* list = Path(pos_name);
  if (!list) return {};
  const int idx = KeyFrameList::FindIndex(dist, *list);
  // A segment needs a point after idx: with 4 points, idx 3 has none and yields zero.
  if (idx < 0 || idx + 1 >= static_cast<int>(list->size())) return {};
  const Vector3 v = (*list)[idx + 1].pos - (*list)[idx].pos;
  return v.magnitude() <= 0.00001f ? Vector3{} : v / v.magnitude();
}

float MapControll::GetDistMax(const std::string& pos_name) const {
  const auto* list = Path(pos_name);
  return list && !list->empty() ? list->back().keyframe : 0.0f;
}

std::string MapControll::GetPosInfo(const std::string& pos_name) const {
  auto it = name_info_map_.find(pos_name);
  return it == name_info_map_.end() ? std::string() : it->second;
}

void MapControll::AddTypeName(const std::string& type_name, const std::string& map_name) {
  name_type_map_[type_name].push_back(map_name);
}

}  // namespace game
