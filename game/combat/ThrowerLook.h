#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace game {

/// A rock thrower's own colours. On a giant whose EnemyController throws rocks, every renderer
/// under the giant (its body and its ready-made detached limbs) that wears the material
/// `from_[i]` wears `to_[i]` in its place, so that a thrower reads as one from afar; other giants
/// are left as they are. Whether a giant throws is set per enemy by the stage, so the look is
/// chosen when the giant first becomes active; a thrower that later stops throwing keeps it.
class ThrowerLook : public engine::Behaviour {
 public:
  void Start() override;

  static void Describe(engine::TypeBuilder<ThrowerLook>& b);

 private:
  std::vector<std::shared_ptr<const engine::Material>> from_, to_;
};

}  // namespace game
