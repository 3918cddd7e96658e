#include "game/combat/GunHold.h"

#include "engine/assets/TypeRegistry.h"

namespace game {

void GunHold::Describe(engine::TypeBuilder<GunHold>&) {}

void GunHold::Awake() {
  offset_ = transform()->localPosition();
  turn_ = transform()->localRotation();
}

void GunHold::LateUpdate() {
  engine::Transform* t = transform();
  // A local position or turn other than the one left last frame was written since (the recoil
  // clip writes the position only): it is the new pose to hold.
  if (!held_ || !(t->localPosition() == written_)) offset_ = t->localPosition();
  if (!held_ || !(t->localRotation() == written_turn_)) turn_ = t->localRotation();
  if (!rig_) return;
  t->set_position(rig_->TransformPoint(offset_));
  t->set_rotation(rig_->rotation() * turn_);
  written_ = t->localPosition();
  written_turn_ = t->localRotation();
  held_ = true;
}

}  // namespace game
