#pragma once
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace game {

/// An arrow in flight: an arc toward the target; when its flight time is over it costs the player
/// one hit and switches itself off. A bullet that strikes it disables this component first.
/// The first child is the visible, colliding body (tagged "Arrow").
class ArrowController : public engine::Behaviour {
 public:
  void Init(engine::Vector3 target_pos_);
  void FixedUpdate() override;

  bool shooting() const { return shoot_; }
  float need_time() const { return need_time_; }
  float remaining_time() const { return need_time_ - elapsed_; }

  std::function<void()> AddDamage = [] {};

  static void Describe(engine::TypeBuilder<ArrowController>& b);

 private:
  float parabola_factor_ = 1.0f;
  float speed = 20.0f;
  engine::Vector3 start_shoot_pos_{};
  engine::Vector3 forward_{};
  float need_time_ = 0.0f;
  float elapsed_ = 0.0f;
  bool shoot_ = false;
  engine::Vector3 past_pos_{};
};

}  // namespace game
