#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// How a dead giant's body, or a limb cut from a giant, comes to rest. A limp body keeps its
/// physics for a short while (so shots still push and cut it), is damped more and more, and once
/// it has come to rest, or at the latest after `FREEZE_AFTER`, its pose is frozen: every rigid body
/// turns kinematic and its colliders are switched off. A frozen body is scenery: it no longer
/// rocks, costs the physics nothing, and no longer stops bullets or the aim, so an enemy that
/// stands behind it can still be shot.
///
/// No part of such a body rises faster than `MAX_RISE` (the giants' parts are light next to the
/// shot's push on a dead body; left alone they would shoot up many times faster than the bullet).
class BodySettle {
 public:
  static constexpr float MAX_RISE = 8.0f;      // units per second, upward
  static constexpr float DAMP_FROM = 1.0f;     // seconds after the fall starts; rest counts from then
  static constexpr float REST_SPEED = 0.35f;   // units per second, every part
  static constexpr float REST_SPIN = 0.6f;     // radians per second, every part
  static constexpr float REST_FOR = 0.3f;      // seconds below both
  static constexpr float FREEZE_AFTER = 4.0f;  // seconds: frozen whatever it does

  /// Caps the upward speed of a dynamic body at MAX_RISE.
  static void LimitRise(engine::Rigidbody& rb);
  /// Steps the settling of every rigid body below `root` (active ones) until they are frozen.
  /// Started as a routine of the component that owns the body; ends early when `root` goes away.
  static engine::Routine Settle(engine::Ref<engine::Transform> root);
  /// Freezes every rigid body below `root` where it is.
  static void Freeze(engine::Transform& root);
};

}  // namespace game
