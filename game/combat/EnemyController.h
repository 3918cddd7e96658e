#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/combat/EnemyBase.h"

namespace engine {
class Animator;
}

namespace game {

class ShadowAnimationEventFunction;

/// Drives one tall or middle-sized enemy (a giant): walks toward the player at its own pace, may
/// stop in the stage's rock area to throw rocks, strikes every 4 s once close, staggers or falls
/// when shot, loses limbs, and dies after a fixed number of body hits or at once on a head shot.
///
/// The stage controller wires it through BindToStage (stage, player, rock area and the five
/// callbacks, then Init); before Init it does nothing. It reports back only through those
/// callbacks. Its body parts (PartsController) call the hit handlers and DestroyBodyParts; the
/// shadow's throwing clip calls PickUpRock and ThrowRock.
class EnemyController : public EnemyBase {
 public:
  void BindToStage(const StageBinding& binding) override;
  /// The head, or the upper body where something hides the head.
  BotAim AimForBot(const std::function<bool(const engine::Transform*)>& in_sight) const override;
  bool NeedsRockArea() const override { return true; }
  void SetRockArea(engine::Transform* a) { rock_area_ = a; }
  void Init();

  void DamageUpper();
  void DamageUnder();
  void DamageMainSpine();
  void HeadShot();
  /// Cuts the limb that starts at bone `parts_name_` (if it is one) and releases its detached copy
  /// under `force_`; for any name, re-checks whether the enemy can still throw and how it walks.
  void DestroyBodyParts(const std::string& parts_name_, engine::Vector3 force_);

  void PickUpRock();
  void ThrowRock();

  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;

  /// The session's head-shot report; starts as a handler that does nothing.
  std::function<void()> TriggerOnHeadShot = [] {};

  // Read-outs for the HUD, the bot and tests.
  int damage_cnt() const { return damage_cnt_; }
  int damage_dead() const { return damage_dead_; }
  bool damaged() const { return damaged_; }
  bool down() const { return down_; }
  bool throws() const { return throw_; }
  bool throw_ready() const { return throw_ready_; }
  bool lost_right_arm() const { return lost_right_arm_; }
  bool lost_right_leg() const { return lost_right_leg_; }
  bool lost_left_leg() const { return lost_left_leg_; }
  int walk_number() const { return walk_number_; }
  engine::Transform* rock() const { return rock_.get(); }

  /// Child path of the rock template in the right hand; its grandparent is the hand bone.
  static constexpr const char* kRockPath =
      "Bone/spine/spine.001/spine.002/spine.003/shoulder.R/upper_arm.R/forearm.R/hand.R/RockResource/Rock";

  static void Describe(engine::TypeBuilder<EnemyController>& b);

 private:
  void ChangeAnimation(bool init);
  void ChangeEyeSize();
  void Dead();
  engine::Routine GrayOut(engine::Ref<engine::Transform> mesh_);
  void SetEnemyRecoveryPosition();
  void MoveForward();
  bool CheckRockAreaInner();
  void DestroyRock();
  /// The steps every body hit shares; false once dead (the hit counts for nothing).
  bool BeginBodyHit(bool& state);
  void Limp(const std::vector<engine::Ref<engine::Transform>>& parts);
  void Limp(engine::Transform* part);
  void LimpAll();
  engine::Animator* ShadowAnimator() const;

  engine::Ref<engine::Transform> broken_parts_;
  std::vector<engine::Ref<engine::Transform>> parts_upper_, parts_under_;
  engine::Ref<engine::Transform> parts_main_spine_, parts_head_;
  engine::Vector3 spine_pos_{};
  float elapsed_ = 0.0f;
  int damage_cnt_ = 0;
  int damage_dead_ = 0;
  bool damaged_ = false;
  bool down_ = false;
  bool lost_right_arm_ = false, lost_right_leg_ = false, lost_left_leg_ = false;
  bool throw_ = false;
  bool throw_ready_ = false;
  float elapsed_throw_ = 0.0f;
  engine::Ref<engine::Transform> rock_;
  engine::Ref<engine::Transform> rock_area_;
  int walk_number_ = 0;
};

}  // namespace game
