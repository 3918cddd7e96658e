/*
 * Snaps a bone to another transform when enabled, copying its position relative to the parent but
 * its rotation in world space.
 */
#include "game/combat/ShadowPartsController.h"

#include "engine/assets/TypeRegistry.h"

namespace game {

void ShadowPartsController::Describe(engine::TypeBuilder<ShadowPartsController>& b) {
  b.Field("parts_", &ShadowPartsController::parts_);
}

void ShadowPartsController::OnEnable() {
  if (!parts_) return;
  transform()->set_local_position(parts_->local_position());
  transform()->set_rotation(parts_->rotation());
}

}  // namespace game
