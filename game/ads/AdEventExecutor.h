#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace kestrel {

/// The bridge from ad SDK callbacks to the game: actions queued here run inside this component's
/// per-frame update on the main thread. One instance per program run, on the persistent object
/// "AdEventExecutor", created by AutoCreateInstance at start-up (the game's type registration
/// calls it before the first scene loads). The queue is shared by the whole run.
///
/// Main thread only: the queue has no lock, so an SDK that calls back on other threads must be
/// marshalled before it reaches ExecuteInUpdate.
class AdEventExecutor : public engine::Behaviour {
 public:
  struct EventAction {
    std::function<void()> Action;
    int DelayFrame = 0;
  };

  /// Queues `action`; with delay n it runs in the (n+1)-th executor update from now (0: the next).
  /// An action queued by a running action runs at the earliest in the following update.
  static void ExecuteInUpdate(std::function<void()> action, int delayFrameCount);
  /// Creates the executor object and component unless a live one exists.
  static void AutoCreateInstance();
  /// The live executor, or null.
  static AdEventExecutor* instance();
  /// Entries still waiting (for tests and diagnostics).
  static std::size_t PendingCount();

  void Update() override;
};

}  // namespace kestrel
