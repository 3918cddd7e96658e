/*
 * Moves a launched rock by formula rather than by physics. Init fixes the start, direction, flight
 * time and spin, and each FixedUpdate places the rock from the total elapsed time until the step
 * that passes the flight time. Awake finds the child transforms that the spin and the debris
 * alignment need.
 */
#include "game/combat/RockController.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/combat/CombatNames.h"
#include "game/combat/InFlight.h"

namespace game {

using engine::Vector3;

void RockController::Describe(engine::TypeBuilder<RockController>& b) {
  b.Field("parabola_factor_", &RockController::parabola_factor_).Field("speed", &RockController::speed);
}

void RockController::Awake() {
  rot_ = transform()->Find("Rot");
  dammy_ = transform()->Find(names::ROCK_INTACT);
  debris_ = transform()->Find(names::ROCK_DEBRIS);
}

void RockController::Init(Vector3 target_pos_) {
  shoot_ = true;
  InFlight::Of(*game_object()->engine()).Add(this);
  elapsed_ = 0.0f;
  start_shoot_pos_ = transform()->position();
  const Vector3 to = target_pos_ - start_shoot_pos_;
  const float distance = to.magnitude();
  forward_ = distance > 0.00001f ? to / distance : Vector3::zero();
  // A rock without speed would hang in the air for good; it lands at once instead.
  need_time_ = speed > 0.0f ? distance / speed : 0.0f;
  rot_x_ = engine::Random::Range(90.0f, 180.0f);
  rot_y_ = engine::Random::Range(90.0f, 180.0f);
}

void RockController::FixedUpdate() {
  // This also runs before the launch, so the fragments have the intact rock's rotation whenever
  // they are shown in its place.
  if (debris_ && dammy_) debris_->set_local_euler_angles(dammy_->local_euler_angles());
  const float dt = engine::Time::fixed_delta_time();
  if (shoot_) {
    elapsed_ += dt;
    // No arc for a zero flight time: the phase would be a division by zero.
    const float arc = need_time_ > 0.0f ? parabola_factor_ * std::sin(elapsed_ * engine::Mathf::PI / need_time_) : 0.0f;
    // With speed 40 and arc factor 5, a target 80 units away takes 2 seconds; after 1 second the
    // rock is 40 units along and 5 above the straight line.
    transform()->set_position(start_shoot_pos_ + forward_ * (speed * elapsed_) + Vector3::up() * arc);
    if (elapsed_ > need_time_) {
      shoot_ = false;
      AddDamage();
      game_object()->SetActive(false);
      return;
    }
  }
  if (rot_) rot_->Rotate(Vector3{rot_x_, rot_y_, rot_z_} * dt, engine::Transform::Space::Self);
}

}  // namespace game
