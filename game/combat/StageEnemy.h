#pragma once
#include <functional>

#include "engine/core/InterfaceRef.h"
#include "game/combat/StageContract.h"

namespace engine {
class Transform;
}

namespace game {

/// What the stage controller hands every enemy when it wires a stage.
struct StageBinding {
  engine::InterfaceRef<StageContract> stage;
  engine::Transform* player = nullptr;
  /// The stage's "RockArea", or null.
  engine::Transform* rock_area = nullptr;
  /// The session's head-shot report (the stage controller's `TriggerOnHeadShot`).
  std::function<void()> TriggerOnHeadShot = [] {};
};

/// How a bot aims at an enemy: the object to aim at (null: the enemy's own), the size it allows
/// for, and a bonus to its distance that makes it come first (lower is sooner).
struct BotAim {
  engine::Transform* point = nullptr;
  float radius = 0.45f;
  float priority = 0.0f;
};

/// An enemy kind as the stage controller and the bot see it. The stage controller wires every
/// active child of the stage's "Enemies" that has one, without knowing the kind, so a new kind
/// implements this and touches nothing else.
class StageEnemy {
 public:
  /// Wires the enemy to its stage (its stage controller, player and callbacks) and starts it.
  virtual void BindToStage(const StageBinding& binding) = 0;
  virtual bool GetDead() const = 0;
  /// Where a bot aims at this enemy; `in_sight` tells whether the bot's eye sees one of its objects.
  virtual BotAim AimForBot(const std::function<bool(const engine::Transform*)>& in_sight) const = 0;
  /// Whether a stage holding this kind needs a "RockArea" (the giants walk to it to throw).
  virtual bool NeedsRockArea() const { return false; }
  /// Whether it walks up to the player to strike, so the HUD marks it at the screen's edge while
  /// it is close (ThreatMarker).
  virtual bool ClosesIn() const { return false; }

 protected:
  ~StageEnemy() = default;
};

/// The callbacks an enemy reports through, bound to `stage`: each does nothing once the stage
/// controller is gone.
std::function<void()> StageCall(const engine::InterfaceRef<StageContract>& stage, void (StageContract::*report)());

}  // namespace game
