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
  if (rb.isKinematic()) return;
  Vector3 v = rb.velocity();
  if (v.y <= kMaxRise) return;
  v.y = kMaxRise;
  rb.set_velocity(v);
}

void BodySettle::Freeze(engine::Transform& root) {
  for (auto* rb : root.gameObject()->GetComponentsInChildren<engine::Rigidbody>(false)) {
    rb->set_velocity(Vector3::zero());
    rb->set_angularVelocity(Vector3::zero());
    rb->set_isKinematic(true);
  }
  for (auto* c : root.gameObject()->GetComponentsInChildren<engine::Collider>(false)) c->set_enabled(false);
}

engine::Routine BodySettle::Settle(engine::Ref<engine::Transform> root) {
  if (!root) co_return;
  // The bodies are taken once: a settling body gains none, and loses only parts that are cut
  // off (switched off or destroyed), which are skipped.
  std::vector<engine::Ref<engine::Rigidbody>> bodies;
  for (auto* rb : root->gameObject()->GetComponentsInChildren<engine::Rigidbody>(false)) bodies.emplace_back(rb);
  float elapsed = 0.0f, calm = 0.0f;
  while (root) {
    co_await engine::WaitForFixedUpdate{};
    if (!root) co_return;
    const float dt = engine::Time::fixedDeltaTime();
    elapsed += dt;
    bool still = true;
    for (const auto& ref : bodies) {
      engine::Rigidbody* rb = ref.get();
      if (!rb || rb->isKinematic() || !rb->gameObject()->activeInHierarchy()) continue;
      LimitRise(*rb);
      if (elapsed >= kDampFrom) {
        // Spin is damped more and more over the second after kDampFrom, so a body that rocks on
        // the ground calms down; the fall itself is left to gravity.
        const float k = engine::Mathf::Clamp01(elapsed - kDampFrom);
        rb->set_angularDrag(std::max(rb->angularDrag(), 2.0f * k));
      }
      if (rb->velocity().sqrMagnitude() > kRestSpeed * kRestSpeed ||
          rb->angularVelocity().sqrMagnitude() > kRestSpin * kRestSpin)
        still = false;
    }
    // A body that has just gone limp starts from rest: stillness counts only once it had time
    // to fall.
    calm = still && elapsed >= kDampFrom ? calm + dt : 0.0f;
    if (calm >= kRestFor || elapsed >= kFreezeAfter) {
      Freeze(*root);
      co_return;
    }
  }
}

}  // namespace game
