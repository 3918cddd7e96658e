#include "game/combat/GunHold.h"

#include "engine/assets/TypeRegistry.h"

namespace game {

void GunHold::Describe(engine::TypeBuilder<GunHold>&) {}

void GunHold::Awake() {
  offset_ = transform()->local_position();
  turn_ = transform()->local_rotation();
}

void GunHold::LateUpdate() {
  engine::Transform* t = transform();
  // A local position or turn other than the one left last frame was written since (the recoil
  // clip writes the position only): it is the new pose to hold.
  if (!held_ || !(t->local_position() == written_)) offset_ = t->local_position();
  if (!held_ || !(t->local_rotation() == written_turn_)) turn_ = t->local_rotation();
  if (!rig_) return;
  t->set_position(rig_->TransformPoint(offset_));
  t->set_rotation(rig_->rotation() * turn_);
  written_ = t->local_position();
  written_turn_ = t->local_rotation();
  held_ = true;
}

}  // namespace game
