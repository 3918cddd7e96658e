#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/InterfaceRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/combat/StageEnemy.h"

namespace engine {
class Material;
}

namespace game {

class AudioSourceManager;

/// What every fighting enemy kind shares, giants and small enemies alike: the link to its stage and
/// player, the four reports to the stage, the head that follows the newest bullet or else the
/// player through a look point, the eyes (varied on start, blinking on a hit), the close attack
/// every 4 s once it stands nearer than z 25, and the grey-out of the body on death.
///
/// A kind derives from it, wires its own body parts in BindToStage and calls InitCommon first in
/// its Init, before any draw of its own (the draws' order is part of a replay).
class EnemyBase : public engine::Behaviour, public StageEnemy {
 public:
  void SetStageController(engine::InterfaceRef<StageContract> s) { stage_controller_ = s; }
  void SetPlayer(engine::Transform* p) { player_ = p; }
  bool GetDead() const override { return dead_; }
  float speed_factor() const { return speed_factor_; }
  engine::Transform* head() const { return head_.get(); }
  const std::vector<engine::Ref<engine::Transform>>& eyes() const { return eyes_; }

  /// The close attack: one AddDamage each 4 s while alive and nearer than z 25.
  engine::Routine AddDamageCol();

  // Reports to the stage controller; each starts as a handler that does nothing.
  std::function<void()> AddDamage = [] {};
  std::function<void()> CheckClear = [] {};
  std::function<void()> Failed = [] {};
  std::function<void()> StartHitStop = [] {};

  /// The enemy walks no closer than this z; nearer, it strikes.
  static constexpr float STOP_Z = 25.0f;
  static constexpr float CLOSE_ATTACK_INTERVAL = 4.0f;
  /// A bullet nearer than this in z (beyond the enemy) is watched instead of the player.
  static constexpr float BULLET_WATCH_RANGE = 30.0f;
  /// The grey-out: this many steps, this far apart, toward this grey with no highlight.
  static constexpr int GREY_STEPS = 10;
  static constexpr double GREY_STEP_SECONDS = 0.02;
  static constexpr engine::Color GREY{0.5f, 0.5f, 0.5f, 1.0f};

 protected:
  /// The stage, the player and the four reports (each a no-op once the stage controller is gone).
  void BindReports(const StageBinding& binding);
  /// Marks the enemy started, finds the audio, draws its pace (0.8 to 2) and finds "LookPoint" and
  /// "BodyMesh".
  void InitCommon();
  /// Collects the "Eye"-tagged children of the head and varies each (scale 0.8 to 1.2, a small
  /// height offset): two draws an eye, in child order.
  void VaryEyes();
  /// The eyes' "Damage" animation.
  void BlinkEyes();
  /// When the newest bullet is near, eases the look point to it, turns the head and answers true.
  bool WatchBullet();
  /// Eases the look point toward the player.
  void EaseLookToPlayer();
  /// Turns the head toward the look point.
  void TurnHead();
  /// One grey-out step on one material: from its start colour and highlight toward grey at `t`.
  static void GreyStep(engine::Material& m, engine::Color from, float shine_from, float t);
  /// The stage object (parent of what the enemy throws or shoots), or null.
  engine::Transform* Stage() const;

  engine::InterfaceRef<StageContract> stage_controller_;
  engine::Ref<AudioSourceManager> audio_source_manager_;
  engine::Ref<engine::Transform> player_;
  engine::Ref<engine::Transform> head_;
  std::vector<engine::Ref<engine::Transform>> eyes_;
  engine::Ref<engine::Transform> look_point_, body_mesh_;
  float speed_factor_ = 1.0f;
  bool init_ = false;
  bool dead_ = false;
};

}  // namespace game
