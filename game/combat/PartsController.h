#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/combat/Hittable.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// One physical body part of a giant, on the bone it is named after. While its enemy is in control
/// it follows the matching bone of the animated shadow (kinematic); when hit it goes limp, takes the
/// bullet's push and asks the enemy to cut the limb it belongs to. Its tag is its hit zone: "Head",
/// "UpperBody", "UnderBody" or "MainSpine".
///
/// The enemy wires the six callbacks and then calls Init; until then the part neither follows nor
/// routes hits anywhere (the callbacks do nothing).
class PartsController : public engine::Behaviour, public Hittable {
 public:
  void Init();
  /// A bullet or a shock wave: HitBullet, ActivateRagdoll, then AddForceThisParts along the hit.
  void OnHit(const HitInfo& hit) override;
  /// Routes a bullet hit to the enemy's handler for this part's zone; nothing once the enemy is dead.
  void HitBullet();
  void ActivateRagdoll();
  /// Hands the part back to the shadow, eased slowly until it is within 10° of its bone.
  void Recover();
  /// The bullet's (or shock wave's) push: an impulse on this part, then the cut.
  void AddForceThisParts(engine::Vector3 dir_);
  void CutThisParts(engine::Vector3 force_);
  /// Switches this part's object off; broadcast to a cut bone and everything below it.
  void OffThisParts();

  void FixedUpdate() override;

  bool ragdoll_active() const { return ragdoll_active_; }
  bool recovering() const { return recovering_; }
  engine::Transform* shadow_bone() const { return parts_.get(); }

  std::function<void()> DamageUpper = [] {};
  std::function<void()> DamageUnder = [] {};
  std::function<void()> DamageMainSpine = [] {};
  std::function<void()> HeadShot = [] {};
  std::function<void(const std::string&, engine::Vector3)> DestroyBodyParts = [](const std::string&, engine::Vector3) {
  };
  std::function<bool()> GetDead = [] { return false; };

  static void Describe(engine::TypeBuilder<PartsController>& b);

 private:
  engine::Routine Disable();

  engine::Ref<engine::Rigidbody> rigid_;
  bool recovering_ = false;
  bool ragdoll_active_ = false;
  bool init_ = false;
  std::string tag_name_;
  engine::Ref<engine::Transform> blood_eff_;
  engine::Ref<engine::Transform> parts_;
};

}  // namespace game
