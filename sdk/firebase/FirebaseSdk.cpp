/*
 * Runs dependency checks and main-thread continuations on the engine's frame clock. A started
 * check waits in checks_ until its frame; completing it queues the task's continuations in
 * main_thread_, which OnFrameBegin drains afterwards. That order lets them run in the same frame
 * as the completion.
 */
#include "sdk/firebase/FirebaseSdk.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "sdk/EventStream.h"

namespace sdk::firebase {

FirebaseSdk& FirebaseSdk::Of() { return engine::Engine::Require().GetOrAddModule<FirebaseSdk>(); }

namespace detail {
void PostToMainThread(std::function<void()> fn) { FirebaseSdk::Of().PostToMainThread(std::move(fn)); }
}  // namespace detail

Task<DependencyStatus> FirebaseSdk::StartDependencyCheck() {
  Task<DependencyStatus> task;
  const std::int64_t now = engine::Engine::Require().time().frame_count;
  // The stored copy shares its state with the returned task, so completing one completes both.
  checks_.push_back({now + std::max(1, config_.dependency_check_frames), task});
  return task;
}

void FirebaseSdk::OnFrameBegin() {
  const std::int64_t now = engine::Engine::Require().time().frame_count;
  std::vector<PendingCheck> due;
  for (auto it = checks_.begin(); it != checks_.end();) {
    if (it->due_frame <= now) {
      // Due checks are moved out before any is completed, keeping checks_ stable during
      // completion.
      due.push_back(std::move(*it));
      it = checks_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : due) {
    const DependencyStatus status = config_.dependency_status;
    // Set before the continuations run, so they can already make analytics calls. A later check
    // with another status does not reset it.
    if (status == DependencyStatus::Available) available_ = true;
    EventStream::Of().Post("firebase", "dependency_check", engine::Json{{"status", DependencyStatusName(status)}});
    c.task.Complete(status);
  }
  // What a continuation queues waits for the next frame.
  auto run = std::move(main_thread_);
  main_thread_.clear();
  for (auto& fn : run) {
    engine::CatchAndLog("Firebase main-thread continuation", fn);
  }
}

}  // namespace sdk::firebase
