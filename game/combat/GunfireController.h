#pragma once
#include <functional>
#include <memory>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

/// The gun on the player's first child: spawns the muzzle flash and one bullet per shot.
class GunfireController : public engine::Behaviour {
 public:
  void SetActiveStage(engine::Transform* stage) { active_stage_ = stage; }
  /// Fires one bullet from the muzzle toward `target_point_`; the bullet becomes a child of the
  /// stage and `SetNewerActiveBullet` receives its transform. Without a bullet template nothing flies.
  void FireWeapon(engine::Vector3 target_point_, const std::function<void(engine::Transform*)>& SetNewerActiveBullet);

  static void Describe(engine::TypeBuilder<GunfireController>& b);

 private:
  engine::Ref<engine::Transform> active_stage_;
  std::shared_ptr<const engine::Template> muzzle_flash_;
  engine::Ref<engine::Transform> muzzlePosition;
  std::shared_ptr<const engine::Template> bullet_pref_;
};

}  // namespace game
