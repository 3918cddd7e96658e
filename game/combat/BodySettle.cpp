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
  float elapsed = 0.0f, calm = 0.0f;
  while (root) {
    co_await engine::WaitForFixedUpdate{};
    if (!root) co_return;
    const float dt = engine::Time::fixedDeltaTime();
    elapsed += dt;
    bool still = true;
    for (auto* rb : root->gameObject()->GetComponentsInChildren<engine::Rigidbody>(false)) {
      if (rb->isKinematic()) continue;
      LimitRise(*rb);
      if (elapsed >= kDampFrom) {
        // Damping grows over the second after kDampFrom, so a body that is still rolling slows
        // down without stopping dead in the air.
        const float k = engine::Mathf::Clamp01(elapsed - kDampFrom);
        rb->set_drag(std::max(rb->drag(), 2.0f * k));
        rb->set_angularDrag(std::max(rb->angularDrag(), 4.0f * k));
      }
      if (rb->velocity().magnitude() > kRestSpeed || rb->angularVelocity().magnitude() > kRestSpin) still = false;
    }
    calm = still ? calm + dt : 0.0f;
    if (calm >= kRestFor || elapsed >= kFreezeAfter) {
      Freeze(*root);
      co_return;
    }
  }
}

}  // namespace game
