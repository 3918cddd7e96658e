/*
 * Flies an arrow along a timed arc. Init fixes the start, direction and flight time. FixedUpdate
 * then computes each position from the elapsed time until that time runs out and the hit is
 * delivered.
 */
#include "game/combat/ArrowController.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "game/combat/InFlight.h"

namespace game {

using engine::Vector3;

void ArrowController::Describe(engine::TypeBuilder<ArrowController>& b) {
  b.Field("parabola_factor_", &ArrowController::parabola_factor_).Field("speed", &ArrowController::speed);
}

void ArrowController::Init(Vector3 target_pos_) {
  shoot_ = true;
  InFlight::Of(*game_object()->engine()).Add(this);
  start_shoot_pos_ = transform()->position();
  const Vector3 d = target_pos_ - start_shoot_pos_;
  const float distance = d.magnitude();
  forward_ = distance > 0.00001f ? d / distance : Vector3::zero();
  // A target 40 units away at speed 20 takes 2 seconds.
  need_time_ = speed > 0.0f ? distance / speed : 0.0f;
}

void ArrowController::FixedUpdate() {
  if (!shoot_) return;
  elapsed_ += engine::Time::fixed_delta_time();
  // The sine goes from 0 up to 1 at half time and back to 0, so parabola_factor_ is the peak
  // height added to the straight path.
  const float arc = need_time_ > 0.0f ? std::sin(elapsed_ * engine::Mathf::PI / need_time_) : 0.0f;
  const Vector3 pos = start_shoot_pos_ + forward_ * speed * elapsed_ + Vector3::up() * parabola_factor_ * arc;
  transform()->set_position(pos);
  // All zeros means no earlier step to take a heading from.
  if (past_pos_.x != 0.0f || past_pos_.y != 0.0f || past_pos_.z != 0.0f) {
    const Vector3 motion = pos - past_pos_;
    if (transform()->child_count() > 0 && motion.magnitude() > 0.00001f)
      transform()->GetChild(0)->set_forward(motion.normalized());
  }
  past_pos_ = pos;
  if (elapsed_ > need_time_) {
    shoot_ = false;
    AddDamage();
    game_object()->SetActive(false);
  }
}

}  // namespace game
