#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "game/combat/EnemyBase.h"

namespace game {

/// Drives one small enemy (a walker or an archer). Wired by the stage controller through
/// BindToStage (stage, player and the four reports, then Init). Any bullet or shock wave that
/// touches one of its collision bodies kills it.
class SmallEnemyController : public EnemyBase {
 public:
  void BindToStage(const StageBinding& binding) override;
  /// The body; an archer comes first.
  BotAim AimForBot(const std::function<bool(const engine::Transform*)>& in_sight) const override;
  void Init();

  void ChangeEyeSize();
  engine::Routine DeadSmallEnemy();
  engine::Routine GrayOut(engine::Transform* mesh_);
  void ShootArrow();
  /// Nocks the next arrow; the "Shoot" animation calls it as an event after each shot.
  void SpawnNextArrow();

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  bool use_bow() const { return use_bow_; }
  bool ClosesIn() const override { return !use_bow_; }
  bool arrow_ready() const { return arrow_ready_; }
  float shoot_interval() const { return shoot_interval_; }

  static void Describe(engine::TypeBuilder<SmallEnemyController>& b);

 private:
  std::vector<engine::Ref<engine::Transform>> collision_parts_;
  engine::Ref<engine::Transform> bow_;
  std::shared_ptr<const engine::Template> arrow_pref_;
  // The death routine has begun; a crawler is marked dead a frame after this, and a second
  // contact in that frame must not start a second death.
  bool dying_ = false;
  float elapsed_arrow_ = 0.0f;
  float shoot_interval_ = 0.0f;
  bool use_bow_ = false;
  bool arrow_ready_ = false;
  bool not_crawl_ = false;
};

}  // namespace game
