#pragma once
#include <cstdint>

#include "engine/core/EngineModule.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

/// How many of the player's bullets have struck a living enemy in one engine, for what follows the
/// player's progress (the first levels' gesture guide). The bullet reports its first contact.
class BulletHits final : public engine::EngineModule {
 public:
  static BulletHits& Of(engine::Engine& engine);

  /// Counts the contact when `struck` is part of a living enemy (a giant's body part or a small
  /// enemy's body).
  void Report(const engine::GameObject& struck);
  std::int64_t enemy_hits() const { return enemy_hits_; }

 private:
  std::int64_t enemy_hits_ = 0;
};

}  // namespace game
