/*
 * Pairs cell texts with source object names and finds a name by scanning the pairs in order.
 */
#include "game/data/MapObjectSetting.h"

namespace game {

void MapObjectSetting::Init() { obj_name_map_ = {{"箱", "Block"}, {"支柱", "Strut"}}; }

const std::string* MapObjectSetting::Find(const std::string& text) const {
  for (const Entry& e : obj_name_map_)
    if (e.first == text) return &e.second;
  return nullptr;
}

}  // namespace game
