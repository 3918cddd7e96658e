#pragma once
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace game {

/// Holds the player's gun in the camera rig's frame instead of the player's. The player turns
/// with the finger at once while the rig follows it with a lag; a gun that turned with the player
/// would run ahead of the view and slide off the screen's edge during a quick aim. After the
/// animation (the recoil writes the gun's local position), the gun's local pose is applied
/// relative to the rig: its position and its turn follow what the camera shows.
class GunHold : public engine::Behaviour {
 public:
  /// The rig root the gun is held in (the player's camera rig); without one the gun stays as is.
  void SetRig(engine::Transform* rig) { rig_ = rig; }

  void Awake() override;
  void LateUpdate() override;

  static void Describe(engine::TypeBuilder<GunHold>& b);

 private:
  engine::Ref<engine::Transform> rig_;
  engine::Vector3 offset_{};  // the gun's pose in the player's frame as authored or animated
  engine::Quaternion turn_ = engine::Quaternion::identity();
  engine::Vector3 written_{};  // the local position this component left last frame
  engine::Quaternion written_turn_ = engine::Quaternion::identity();
  bool held_ = false;
};

}  // namespace game
