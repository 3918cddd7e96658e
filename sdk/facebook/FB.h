#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/EngineModule.h"

namespace sdk::facebook {

using InitDelegate = std::function<void()>;
using HideUnityDelegate = std::function<void(bool is_game_shown)>;

/// The calls of the stand-in. Callbacks are delivered at the start of a later frame on the main
/// thread; an exception thrown by one is caught and logged. Accepted calls are posted to the event
/// stream, source "facebook".
class FB {
 public:
  static bool IsInitialized();
  /// Starts the SDK; `on_init_complete` runs when it has finished (whether or not it succeeded:
  /// ask IsInitialized), `on_hide_unity` whenever the SDK covers or uncovers the game. Refused
  /// with a warning while a start is under way or after success.
  static void Init(InitDelegate on_init_complete, HideUnityDelegate on_hide_unity);
  /// Refused with a warning before the SDK is initialised.
  static void ActivateApp();
};

/// The simulated SDK of one engine.
class FacebookSdk : public engine::EngineModule {
 public:
  struct Config {
    int init_frames = 2;  // frames from Init to its callback; at least 1
    bool init_succeeds = true;
  };
  static FacebookSdk& Of();
  Config& config() { return config_; }

  bool initialized() const { return initialized_; }
  bool initializing() const { return init_due_frame_ >= 0; }
  int activation_count() const { return activation_count_; }

  /// Simulates the SDK covering (false) or uncovering (true) the game: the hide callback given to
  /// Init runs with that value in the next frame.
  void SimulateGameShown(bool is_game_shown);

  void OnFrameBegin() override;

  // Used by FB.
  void StartInit(InitDelegate on_init_complete, HideUnityDelegate on_hide_unity);
  void Activate();

 private:
  Config config_;
  bool initialized_ = false;
  std::int64_t init_due_frame_ = -1;
  InitDelegate on_init_;
  HideUnityDelegate on_hide_;
  std::vector<bool> pending_shown_;
  int activation_count_ = 0;
};

}  // namespace sdk::facebook
