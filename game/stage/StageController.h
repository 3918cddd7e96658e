#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "game/combat/StageContract.h"

namespace game {

class GameView;

/// Turns a stage number into a playable stage and referees it: wires the template's player and
/// enemies, counts the player's hits, decides failure (five hits) or clear (every enemy "Dead")
/// exactly once per stage, and runs the short global freeze (hit stop) enemies ask for. What it
/// wires sees it through `StageContract`; every enemy kind is wired through `StageEnemy`.
class StageController : public engine::Behaviour, public StageContract {
 public:
  /// Replaces the current stage with "Stage/" + stage_adress_[num_ mod n]. Numbers past the end
  /// of the list reuse templates with a random 6 to 9 of their first nine enemies. A template that
  /// cannot be built is reported and skipped for the next one in the list; when none can be, the
  /// app quits with exit code 1 rather than leave an empty stage.
  void GenerateStage(int num_);
  /// The position in the stage list that level index `num` plays first (GenerateStage's choice
  /// before any skip), for a non-empty list.
  int StagePosition(int num) const;
  /// Whether the template "Stage/" + `name` loads and can be played by this controller's rules:
  /// a "Player", an "Enemies" object with at least nine children (a
  /// replayed stage activates 6 to 9 of the first nine), at least one of them active in the
  /// template's own selection (with none the stage could never be cleared), and a "RockArea" when
  /// a tall enemy is among them. Empty when it can; else the reason, naming the file, the object
  /// path and the field. The check builds the template under an inactive holder (no component
  /// wakes) and destroys it again.
  std::string CheckStage(const std::string& name);
  void AddDamage() override;
  void CheckClear() override;
  void Failed() override;
  void StartHitStop() override;

  void SetNewerBullet(engine::Transform* bullet_) override { newer_active_bullet_ = bullet_; }
  engine::Transform* GetNewerBullet() const override { return newer_active_bullet_.get(); }
  float GetRemainHP() const;
  int GetKillEnemyAmount() const;
  int GetTotalEnemyAmount() const { return static_cast<int>(enemies_.size()); }
  bool GetClear() const override { return clear_; }
  bool GetFailed() const override { return failed_; }
  int GetDamageCount() const { return damage_cnt_; }
  void SetGameView(GameView* script);
  void SetCamera(engine::Transform* camera) { camera_ = camera; }
  engine::Transform* GetActiveStage() const override { return active_stage_.get(); }
  engine::Transform* GetActivePlayer() const override { return active_player_.get(); }
  const std::vector<engine::Ref<engine::Transform>>& GetEnemies() const override { return enemies_; }
  bool GetHitStop() const { return hit_stop_; }
  /// The hit stop's routine ends with the object (the router hides the game for the development
  /// menu): the freeze it started must not outlive it.
  void OnDisable() override;

  /// Set by the stage session; handed on to every tall enemy.
  std::function<void()> TriggerOnHeadShot = [] {};

  std::vector<std::string> stage_adress_;

  static void Describe(engine::TypeBuilder<StageController>& b);

 private:
  engine::Routine HitStop();
  /// Builds stage_adress_[pos] for stage number num_; false (reported, nothing left) on failure.
  bool BuildStage(int num_, int pos);

  engine::Ref<GameView> game_view_;
  engine::Ref<engine::Transform> active_stage_;
  engine::Ref<engine::Transform> active_player_;
  engine::Ref<engine::Transform> camera_;
  engine::Ref<engine::Transform> newer_active_bullet_;
  std::vector<engine::Ref<engine::Transform>> enemies_;
  int damage_cnt_ = 0;
  int damage_dead_ = 5;
  bool clear_ = false;
  bool failed_ = false;
  bool hit_stop_ = false;
};

}  // namespace game
