#include "game/combat/BodySettle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

using engine::Vector3;

void BodySettle::LimitRise(engine::Rigidbody& rb) {
  if (rb.is_kinematic()) return;
  Vector3 v = rb.velocity();
  if (v.y <= MAX_RISE) return;
  v.y = MAX_RISE;
  rb.set_velocity(v);
}

void BodySettle::Freeze(engine::Transform& root) {
  for (auto* rb : root.game_object()->GetComponentsInChildren<engine::Rigidbody>(false)) {
    rb->set_velocity(Vector3::zero());
    rb->set_angular_velocity(Vector3::zero());
    rb->set_is_kinematic(true);
  }
  for (auto* c : root.game_object()->GetComponentsInChildren<engine::Collider>(false)) c->set_enabled(false);
}

engine::Routine BodySettle::Settle(engine::Ref<engine::Transform> root) {
  if (!root) co_return;
  // The bodies are taken once: a settling body gains none, and loses only parts that are cut
  // off (switched off or destroyed), which are skipped.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  for (auto* rb : root->game_object()->GetComponentsInChildren<engine::Rigidbody>(false)) bodies.emplace_back(rb);
  float elapsed = 0.0f, calm = 0.0f;
  while (root) {
    co_await engine::WaitForFixedUpdate{};
    if (!root) co_return;
    const float dt = engine::Time::fixed_delta_time();
    elapsed += dt;
    bool still = true;
    for (const auto& ref : bodies) {
      engine::Rigidbody* rb = ref.get();
      if (!rb || rb->is_kinematic() || !rb->game_object()->active_in_hierarchy()) continue;
      LimitRise(*rb);
      if (elapsed >= DAMP_FROM) {
        // Spin is damped more and more over the second after DAMP_FROM, so a body that rocks on
        // the ground calms down; the fall itself is left to gravity.
        const float k = engine::Mathf::Clamp01(elapsed - DAMP_FROM);
        rb->set_angular_drag(std::max(rb->angular_drag(), 2.0f * k));
      }
      if (rb->velocity().sqr_magnitude() > REST_SPEED * REST_SPEED ||
          rb->angular_velocity().sqr_magnitude() > REST_SPIN * REST_SPIN)
        still = false;
    }
    // A body that has just gone limp starts from rest: stillness counts only once it had time
    // to fall.
    calm = still && elapsed >= DAMP_FROM ? calm + dt : 0.0f;
    if (calm >= REST_FOR || elapsed >= FREEZE_AFTER) {
      Freeze(*root);
      co_return;
    }
  }
}

}  // namespace game
