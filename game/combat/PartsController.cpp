#include "game/combat/PartsController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BodySettle.h"

namespace game {

using engine::Vector3;

void PartsController::Describe(engine::TypeBuilder<PartsController>& b) {
  b.Field("blood_eff_", &PartsController::blood_eff_)
      .Field("parts_", &PartsController::parts_)
      .Message("OffThisParts", &PartsController::OffThisParts);
}

void PartsController::Init() {
  if (init_) return;
  init_ = true;
  rigid_ = GetComponent<engine::Rigidbody>();
  tag_name_ = tag();
}

void PartsController::OnHit(const HitInfo& hit) {
  HitBullet();
  ActivateRagdoll();
  AddForceThisParts(hit.direction);
}

void PartsController::HitBullet() {
  if (GetDead()) return;
  if (tag_name_ == "Head")
    HeadShot();
  else if (tag_name_ == "UpperBody")
    DamageUpper();
  else if (tag_name_ == "UnderBody")
    DamageUnder();
  else if (tag_name_ == "MainSpine")
    DamageMainSpine();
}

void PartsController::ActivateRagdoll() {
  if (ragdoll_active_) return;
  ragdoll_active_ = true;
  if (rigid_) rigid_->set_is_kinematic(false);
}

void PartsController::Recover() {
  if (!ragdoll_active_) return;
  recovering_ = true;
  ragdoll_active_ = false;
  if (rigid_) rigid_->set_is_kinematic(true);
}

void PartsController::FixedUpdate() {
  if (!init_ || ragdoll_active_ || !parts_ || GetDead()) return;
  engine::Transform* self = transform();
  const float k = recovering_ ? 0.01f : 0.1f;
  self->set_local_position(Vector3::Lerp(self->local_position(), parts_->local_position(), k));
  if (engine::Transform* up = self->parent()) {
    // set_rotation and rotation() each take the parent's world rotation; taken once here.
    const engine::Quaternion up_rotation = up->rotation();
    const engine::Quaternion now = up_rotation * self->local_rotation();
    self->set_local_rotation(engine::Quaternion::Inverse(up_rotation) *
                             engine::Quaternion::Slerp(now, parts_->rotation(), k));
  } else {
    self->set_rotation(engine::Quaternion::Slerp(self->rotation(), parts_->rotation(), k));
  }
  if (recovering_) {
    // Compared per axis across the 0/360 seam: a bone at rest reads 0° while its part may read
    // 359.99°, and a raw difference would keep the part in the slow easing for good.
    const Vector3 a = self->local_euler_angles(), s = parts_->local_euler_angles();
    const Vector3 d{engine::Mathf::DeltaAngle(s.x, a.x), engine::Mathf::DeltaAngle(s.y, a.y),
                    engine::Mathf::DeltaAngle(s.z, a.z)};
    if (d.magnitude() <= 10.0f) recovering_ = false;
  }
}

void PartsController::AddForceThisParts(Vector3 dir_) {
  Vector3 force;
  if (!GetDead()) {
    force = dir_ * 500.0f;
  } else {
    // A dead body's part flies up and away from the shot, whatever the shot's own slope.
    Vector3 flat{dir_.x, 0.0f, dir_.z};
    flat = flat.normalized() + Vector3{0.0f, 2.0f, 0.0f};
    force = flat.normalized() * 1000.0f;
  }
  if (rigid_) {
    rigid_->AddForce(force, engine::ForceMode::Impulse);
    if (GetDead()) BodySettle::LimitRise(*rigid_);
  }
  CutThisParts(force * 0.5f);
}

void PartsController::CutThisParts(Vector3 force_) {
  const std::string bone = name();
  DestroyBodyParts(bone, force_);
  if (blood_eff_) blood_eff_->game_object()->SetActive(true);
  // The trunk bones carry the whole upper body; switching them off would empty the enemy.
  if (transform()->child_count() > 0 && bone != "spine" && bone != "spine.002") StartCoroutine(Disable());
}

engine::Routine PartsController::Disable() {
  co_await engine::WaitForNextFrame{};
  game_object()->BroadcastMessage("OffThisParts");
}

void PartsController::OffThisParts() {
  if (game_object()->active_self()) game_object()->SetActive(false);
}

}  // namespace game
