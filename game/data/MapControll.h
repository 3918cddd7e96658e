#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/data/KeyFrameList.h"

namespace game {

/// Owns a map's containers (the hidden "Sources" and "SourcesReplace", the shown "Clones", all
/// children of its object) and a set of named paths along which positions and directions are
/// interpolated, straight or along a smooth curve.
class MapControll : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<MapControll>& b) {
    b.Field("dev_sources_", &MapControll::dev_sources_).Field("dev_clones_", &MapControll::dev_clones_);
  }

  MapControll();

  /// Once: finds the three containers, hides the sources and shows the clones, and picks the
  /// curved interpolation (Lagrange, k = 3).
  void Init();
  /// Init; destroys every clone; forgets every path, path type and path information.
  void ClearAll();
  /// For every path, a copy of the development marker "root" under `dev_clones_` named after the
  /// path, and below it a copy of "point" per path point (named after the path, placed at it).
  void CreateDevPosListPoint();

  /// The point at `dist` (negative counts as 0) along the path; the zero vector for an unknown
  /// path.
  engine::Vector3 LerpPosition(const std::string& pos_name, float dist, bool b_curve) const;
  /// The unit direction of travel at `dist` (from the points half a unit apart); zero when the
  /// points coincide.
  engine::Vector3 LerpDir(const std::string& pos_name, float dist, bool b_curve) const;
  /// The unit direction of the straight segment containing `dist`; zero when that segment is
  /// 0.00001 long or shorter, or when `dist` is at or past the path's end.
  engine::Vector3 GetDirection(const std::string& pos_name, float dist) const;
  /// The path's length (its last key frame), 0 for an unknown path.
  float GetDistMax(const std::string& pos_name) const;
  /// The path's information text, or an empty text.
  std::string GetPosInfo(const std::string& pos_name) const;
  void AddTypeName(const std::string& type_name, const std::string& map_name);

  void SetPosList(const std::string& pos_name, std::vector<KeyFrameList::ELEM> list) {
    pos_list_map_[pos_name] = std::move(list);
  }
  void SetPosInfo(const std::string& pos_name, std::string info) { name_info_map_[pos_name] = std::move(info); }
  const std::map<std::string, std::vector<KeyFrameList::ELEM>>& pos_list_map() const { return pos_list_map_; }
  const std::map<std::string, std::vector<std::string>>& name_type_map() const { return name_type_map_; }

  engine::Transform* sources() const { return sources_.get(); }
  engine::Transform* sources_replace() const { return sources_replace_.get(); }
  engine::Transform* clones() const { return clones_.get(); }

 private:
  const std::vector<KeyFrameList::ELEM>* Path(const std::string& pos_name) const;

  engine::Ref<engine::Transform> sources_;
  engine::Ref<engine::Transform> sources_replace_;
  engine::Ref<engine::Transform> clones_;
  engine::Ref<engine::Transform> dev_sources_;
  engine::Ref<engine::Transform> dev_clones_;
  std::map<std::string, std::vector<std::string>> name_type_map_;
  std::map<std::string, std::vector<KeyFrameList::ELEM>> pos_list_map_;
  std::map<std::string, std::string> name_info_map_;
  KeyFrameList::LerpFunc lerp_fnc_;  // curved; set in the constructor and again by Init
  KeyFrameList::LerpFunc default_lerp_fnc_ = &KeyFrameList::DefaultLerpFunc;
  bool isinit_ = false;
};

}  // namespace game
