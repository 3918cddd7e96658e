#pragma once
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace game {

/// The stage controller as the things it wires see it: the player, the enemies and what they
/// throw report hits, deaths and hit-stop requests through it and read the stage's state from it,
/// and the bot reads it. The stage controller (game/stage) implements it; combat code includes
/// only this, so the two folders do not depend on each other both ways. Main thread only.
class StageContract {
 public:
  /// One hit on the player; the fifth fails the stage.
  virtual void AddDamage() = 0;
  /// Clears the stage if every enemy is tagged "Dead" (once per stage).
  virtual void CheckClear() = 0;
  /// Fails the stage (once per stage).
  virtual void Failed() = 0;
  /// The short global freeze after a kill.
  virtual void StartHitStop() = 0;

  /// The newest bullet, which the enemies' heads follow while it flies; null when none.
  virtual engine::Transform* GetNewerBullet() const = 0;
  virtual void SetNewerBullet(engine::Transform* bullet_) = 0;
  /// The stage object, the parent of what is thrown or shot during the stage.
  virtual engine::Transform* GetActiveStage() const = 0;
  virtual engine::Transform* GetActivePlayer() const = 0;
  /// The enemies wired for this stage (their scene objects), in child order.
  virtual const std::vector<engine::Ref<engine::Transform>>& GetEnemies() const = 0;
  virtual bool GetClear() const = 0;
  virtual bool GetFailed() const = 0;

 protected:
  ~StageContract() = default;
};

}  // namespace game
