#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "game/combat/StageEnemy.h"

namespace game {

class AudioSourceManager;

/// Drives one small enemy (a walker or an archer). Wired by the stage controller through
/// BindToStage (SetStageController, SetPlayer and four callbacks, then Init). Any bullet or shock wave that
/// touches one of its collision bodies kills it.
class SmallEnemyController : public engine::Behaviour, public StageEnemy {
 public:
  void BindToStage(const StageBinding& binding) override;
  void SetStageController(engine::InterfaceRef<StageContract> s);
  void SetPlayer(engine::Transform* p) { player_ = p; }
  void Init();
  bool GetDead() const override { return dead_; }

  void ChangeEyeSize();
  engine::Routine DeadSmallEnemy();
  engine::Routine GrayOut(engine::Transform* mesh_);
  engine::Routine AddDamageCol();
  void ShootArrow();
  /// Nocks the next arrow; the "Shoot" animation calls it as an event after each shot.
  void SpawnNextArrow();

  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  std::function<void()> AddDamage = [] {};
  std::function<void()> CheckClear = [] {};
  std::function<void()> Failed = [] {};
  std::function<void()> StartHitStop = [] {};

  bool use_bow() const { return use_bow_; }
  bool arrow_ready() const { return arrow_ready_; }
  float speed_factor() const { return speed_factor_; }
  float shoot_interval() const { return shoot_interval_; }

  static void Describe(engine::TypeBuilder<SmallEnemyController>& b);

 private:
  engine::InterfaceRef<StageContract> stage_controller_;
  engine::Ref<engine::Transform> player_;
  engine::Ref<AudioSourceManager> audio_source_manager_;
  engine::Ref<engine::Transform> head_;
  std::vector<engine::Ref<engine::Transform>> eyes_;
  engine::Ref<engine::Transform> look_point_, body_mesh_;
  std::vector<engine::Ref<engine::Transform>> collision_parts_;
  engine::Ref<engine::Transform> bow_;
  std::shared_ptr<const engine::Template> arrow_pref_;
  bool init_ = false;
  bool dead_ = false;
  // The death routine has begun; a crawler is marked dead a frame after this, and a second
  // contact in that frame must not start a second death.
  bool dying_ = false;
  float speed_factor_ = 1.0f;
  float elapsed_arrow_ = 0.0f;
  float shoot_interval_ = 0.0f;
  bool use_bow_ = false;
  bool arrow_ready_ = false;
  bool not_crawl_ = false;
};

}  // namespace game
