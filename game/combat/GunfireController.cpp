/*
 * Turns a target point into one shot: a muzzle flash, then a bullet that is aimed, put under the
 * stage, told how far its target is and reported to the caller. SetActiveStage has to come first,
 * because FireWeapon hands the stage to the bullet as its parent.
 */
#include "game/combat/GunfireController.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "game/combat/ProjectileController.h"
#include "game/combat/RunSummary.h"

namespace game {

using engine::Transform;
using engine::Vector3;

void GunfireController::Describe(engine::TypeBuilder<GunfireController>& b) {
  b.Field("muzzleFlash", &GunfireController::muzzle_flash_)
      .Field("muzzlePosition", &GunfireController::muzzlePosition)
      .Field("bullet_pref_", &GunfireController::bullet_pref_);
}

void GunfireController::FireWeapon(Vector3 target_point_, const std::function<void(Transform*)>& SetNewerActiveBullet) {
  Transform* muzzle = muzzlePosition ? muzzlePosition.get() : transform();
  if (muzzle_flash_) engine::Instantiate(*muzzle_flash_, muzzle);
  Vector3 direction = target_point_ - muzzle->position();
  const float distance = direction.magnitude();
  // For a target (3, 0, 4) away the distance is 5 and the direction (0.6, 0, 0.8). A target on the
  // muzzle gives zero, and the bullet then keeps its identity rotation.
  direction = distance > 0.00001f ? direction / distance : Vector3::zero();
  if (!bullet_pref_) {
    engine::Log::Warning("GunfireController: no bullet template on " + game_object()->name());
    return;
  }
  engine::Ref<engine::GameObject> bullet =
      engine::Instantiate(*bullet_pref_, muzzle->position(), engine::Quaternion::identity(), nullptr);
  if (!bullet) return;
  if (direction != Vector3::zero()) bullet->transform()->set_forward(direction);
  bullet->transform()->SetParent(active_stage_.get(), true);
  if (auto* projectile = bullet->GetComponent<ProjectileController>()) {
    projectile->Init(distance);
    projectile->SetActiveStage(active_stage_.get());
  }
  // Reached only with a bullet in the world: both early returns above skip the count and the
  // callback.
  if (RunSummary* summary = RunSummary::Of()) summary->RecordShot();
  SetNewerActiveBullet(bullet->transform());
}

}  // namespace game
