#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"

namespace game {

/// A rock thrown by a giant. Held in the hand until Init launches it on an arc at a target; when
/// its flight time is over it costs the player one hit (AddDamage) and switches itself off. A bullet
/// that shatters it, or the thrower dropping it, disables this component first, so such a rock
/// costs nothing.
///
/// Expects "Rot" (spins in flight) with "Rot/Dammy" (the intact rock) and "Rot/Debris" (inactive
/// fragments with kinematic rigid bodies).
class RockController : public engine::Behaviour {
 public:
  void Awake() override;
  void Init(engine::Vector3 target_pos_);
  void FixedUpdate() override;

  bool shooting() const { return shoot_; }
  float need_time() const { return need_time_; }

  std::function<void()> AddDamage = [] {};
  float speed = 40.0f;

  static void Describe(engine::TypeBuilder<RockController>& b);

 private:
  float parabola_factor_ = 5.0f;
  engine::Vector3 start_shoot_pos_{};
  engine::Vector3 forward_{};
  float need_time_ = 0.0f;
  float elapsed_ = 0.0f;
  bool shoot_ = false;
  engine::Ref<engine::Transform> rot_, dammy_, debris_;
  float rot_x_ = 0.0f, rot_y_ = 0.0f, rot_z_ = 0.0f;
};

}  // namespace game
