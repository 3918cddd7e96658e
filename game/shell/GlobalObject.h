#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Behaviour.h"

namespace game {

/// Turns its scene object into a persistent, process-wide singleton registered under the
/// object's name ("SystemCore" is the one the game looks up). A second object with a name
/// already registered destroys itself; the first one stays.
class GlobalObject : public engine::Behaviour {
 public:
  void Awake() override;
  /// The component registered under `_name`, or null. Never creates anything.
  static GlobalObject* GetInstance(const std::string& _name);

 private:
  // Entries are weak: an entry whose object is gone (an earlier engine in the same process, as in
  // tests) counts as absent, so it can never hand out a dangling object.
  static std::unordered_map<std::string, engine::Ref<GlobalObject>>& instanceMap();
};

}  // namespace game
