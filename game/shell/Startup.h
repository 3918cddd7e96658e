#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace game {

class App;

/// Runs once per process: fixes portrait orientation and 60 fps, starts the Facebook SDK, then
/// one boot step per frame: the ad manager, then (once it no longer needs the user) Tenjin,
/// Firebase, the revenue hand-off and GameAnalytics, and finally the router and the banner.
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

 private:
  void OnReady() { current_state_ = START_GAME; }
  void Step();
  void StartServices();
  /// Checks every stage of the game's stage list; false (each problem in the log) if one fails.
  bool CheckStages();
  void InitCallback();
  void OnHideUnity(bool isGameShown);

  engine::Ref<App> app_;
  STATE current_state_ = NONE;
  bool first_enable_done_ = false;
  double sdk_wait_started_ = -1.0;  // real time at which the ad network's start-up was first seen
  bool banner_pending_ = false;     // the game started before the ad manager was ready
};

}  // namespace game
