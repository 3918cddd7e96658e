/*
 * Swaps materials once, in Start, for an enemy that throws, matching them by pointer and not by
 * content.
 */
#include "game/combat/ThrowerLook.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/combat/EnemyController.h"

namespace game {

void ThrowerLook::Describe(engine::TypeBuilder<ThrowerLook>& b) {
  b.Field("from_", &ThrowerLook::from_).Field("to_", &ThrowerLook::to_);
}

void ThrowerLook::Start() {
  const auto* enemy = GetComponent<EnemyController>();
  if (!enemy || !enemy->throws()) return;
  // Entries without a partner in the other list are ignored.
  const std::size_t pairs = std::min(from_.size(), to_.size());
  for (engine::Renderer* r : game_object()->GetComponentsInChildren<engine::Renderer>(true)) {
    std::vector<std::shared_ptr<const engine::Material>> worn = r->shared_materials();
    bool changed = false;
    for (auto& m : worn)
      for (std::size_t i = 0; i < pairs; ++i)
        if (m && m == from_[i] && to_[i]) {
          m = to_[i];
          changed = true;
          // One swap per slot: with pairs A to B and B to C, going on would turn A into C.
          break;
        }
    if (changed) r->set_shared_materials(std::move(worn));
  }
}

}  // namespace game
