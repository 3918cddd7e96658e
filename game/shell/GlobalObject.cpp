/*
 * Keeps one live object per name; the map is created on first use, so it is ready whichever caller
 * comes first.
 */
#include "game/shell/GlobalObject.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

std::unordered_map<std::string, engine::Ref<GlobalObject>>& GlobalObject::instanceMap() {
  static std::unordered_map<std::string, engine::Ref<GlobalObject>> map;
  return map;
}

void GlobalObject::Awake() {
  auto& map = instanceMap();
  const std::string& key = game_object()->name();
  auto it = map.find(key);
  // An entry whose object is gone fails this test, and the new object takes over its name below.
  if (it != map.end() && it->second) {
    engine::Destroy(game_object());
    return;
  }
  engine::DontDestroyOnLoad(game_object());
  map[key] = this;
}

GlobalObject* GlobalObject::GetInstance(const std::string& _name) {
  auto& map = instanceMap();
  auto it = map.find(_name);
  return it == map.end() ? nullptr : it->second.get();
}

}  // namespace game
