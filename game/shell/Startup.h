#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

class App;
class StageController;

/// Runs once per process: fixes portrait orientation and 60 fps, starts the Facebook SDK, then
/// one boot step per frame: the ad manager, then (once it no longer needs the user) Tenjin,
/// Firebase, the revenue hand-off and GameAnalytics, and finally the router and the banner.
/// Every stage of the list is checked before the game starts: one per frame while the ad network
/// starts up, the rest at once when it is ready (so the check costs the boot no frames of its
/// own; when the list was checked before the run, TrustStageCheck, only the stage the player
/// starts on); a stage that cannot be played ends the run with exit code 1 before any stage starts.
/// Quits with exit code 1 when the ad manager cannot be set up, or when a boot step throws (the
/// step is not tried again). The first stage does not wait for the ad network's start-up for
/// longer than AD_START_WAIT seconds of real time: the game then starts without it, and the banner
/// is shown once the manager is ready.
class Startup : public engine::Behaviour {
 public:
  enum STATE : std::int32_t {
    NONE = 0,
    INIT = 1,
    LOAD_DATA = 2,
    LOAD_DATA_WAIT = 3,
    START_SW = 4,
    START_SW_WAIT = 5,
    START_GAME = 6,
    READY = 7,
    ERROR_QUIT_WAIT = 8,
  };

  /// Longest wait, in real seconds, for the ad network's start-up before the game starts anyway.
  static constexpr double AD_START_WAIT = 10.0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  STATE State() const { return current_state_; }

  // Handlers for a publisher SDK this build does not contain; nothing calls them.
  void OnStarted(int /*level*/) {}
  void OnCompleted(int /*level*/) {}

  static void Describe(engine::TypeBuilder<Startup>& b);

  /// Checks every stage of the list at once, outside the boot (`tallorder --check-stages`): the
  /// names checked, or nullopt when the game has no stage list or a stage cannot be played (each
  /// problem in the log).
  std::optional<std::vector<std::string>> CheckEveryStage();
  /// The stages `names` were checked before this run, by the same code on the same files (a
  /// page's build checks the package it ships): while the stage list is exactly these, the boot
  /// does not build them again. Call before the boot's first step.
  void TrustStageCheck(std::vector<std::string> names) { trusted_stages_ = std::move(names); }
  /// Whether the boot took the stage list as checked before the run (TrustStageCheck).
  bool stage_check_trusted() const { return stage_check_trusted_; }

 private:
  void OnReady() { current_state_ = START_GAME; }
  void Step();
  void StartServices();
  /// Finds the stage list; false (with the reason in the log) when the game has none.
  bool FindStages();
  /// Checks the next stage of the list, or every one left when `all`; after a failing one, every
  /// one left too, so that the log names all problems. False (each problem in the log) if one
  /// fails. True once nothing is left to check.
  bool CheckStages(bool all);
  bool StagesChecked() const;
  /// Builds the stage the stored level plays once (TrustStageCheck): false, with the problem in
  /// the log, when it cannot be played.
  bool CheckFirstStage();
  void InitCallback();
  void OnHideUnity(bool isGameShown);

  engine::Ref<App> app_;
  STATE current_state_ = NONE;
  bool first_enable_done_ = false;
  double sdk_wait_started_ = -1.0;           // real time at which the ad network's start-up was first seen
  bool banner_pending_ = false;              // the game started before the ad manager was ready
  engine::Ref<StageController> stages_;      // the list being checked
  std::size_t stages_checked_ = 0;           // how many of its stages passed the check
  std::vector<std::string> trusted_stages_;  // checked before the run (TrustStageCheck)
  bool stage_check_trusted_ = false;
  bool first_stage_built_ = false;  // CheckFirstStage has run
};

}  // namespace game
