#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/combat/StageContract.h"

namespace game {

/// A decorative background giant that never fights: it walks in place at a random pace. Init (no
/// caller in the game itself) also varies its eyes and, once a player is set, turns its head toward
/// the player after every frame.
class GrandeEnemyController : public engine::Behaviour {
 public:
  void Awake() override;
  void Init();
  void LateUpdate() override;
  void SetStageController(engine::InterfaceRef<StageContract> s);
  void SetPlayer(engine::Transform* p) { player_ = p; }

  static constexpr const char* HEAD_PATH =
      "Humanoid.16 (metarig).003/spine/spine.001/spine.002/spine.003/spine.004/spine.005/spine.006";

  static void Describe(engine::TypeBuilder<GrandeEnemyController>& b);

 private:
  void SetRandomSpeed();

  engine::InterfaceRef<StageContract> stage_controller_;
  engine::Ref<engine::Transform> player_;
  engine::Ref<engine::Transform> head_;
  std::vector<engine::Ref<engine::Transform>> eyes_;
  engine::Ref<engine::Transform> look_point_, body_mesh_;
  bool init_ = false;
};

}  // namespace game
