#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/EngineModule.h"
#include "sdk/EventStream.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

/// Counts what a headless run did: stage ends (from the level-end progression events), shots
/// fired and what each bullet struck. Exists only when the run asks for it (`Attach`); the combat
/// reports to it through `Of()`, which is null otherwise.
class RunSummary : public engine::EngineModule {
 public:
  /// Adds the module to `engine` and subscribes it to the engine's event stream.
  static RunSummary& Attach(engine::Engine& engine);
  /// The current engine's summary, or null.
  static RunSummary* Of();

  void RecordShot() { ++shots_; }
  /// Names the hit zone of what a bullet struck: a giant's part tag ("Head", "UpperBody",
  /// "UnderBody", "MainSpine"), "SmallEnemy", "Arrow", "Rock", "Tree", "Barrel" or "Other".
  void RecordHit(const engine::GameObject& struck);
  /// A giant lost an arm or a leg (a head shot's head is not counted here).
  void RecordLimbCut() { ++limb_cuts_; }
  /// A barrel went off, by a bullet or by another barrel's shock wave.
  void RecordBarrelExplosion() { ++barrel_explosions_; }

  int stages_ended() const { return ends_->cleared + ends_->failed; }
  int cleared() const { return ends_->cleared; }
  int failed() const { return ends_->failed; }
  int final_level() const { return ends_->final_level; }
  std::int64_t shots() const { return shots_; }
  const std::map<std::string, std::int64_t>& hits() const { return hits_; }
  std::int64_t limb_cuts() const { return limb_cuts_; }
  std::int64_t barrel_explosions() const { return barrel_explosions_; }

  /// The "run" "summary" event for a run of `frames` frames, stamped with the current frame and
  /// game time. Not posted: the caller prints it once the engine has shut down, so that it is the
  /// run's last line.
  sdk::StreamEvent MakeSummary(std::int64_t frames) const;

 private:
  // Shared with the stream's subscriber, which may outlive this module at engine shutdown.
  struct StageEnds {
    int cleared = 0;
    int failed = 0;
    int final_level = 0;
  };
  std::shared_ptr<StageEnds> ends_ = std::make_shared<StageEnds>();
  bool subscribed_ = false;
  std::int64_t shots_ = 0;
  std::map<std::string, std::int64_t> hits_;
  std::int64_t limb_cuts_ = 0;
  std::int64_t barrel_explosions_ = 0;
};

}  // namespace game
