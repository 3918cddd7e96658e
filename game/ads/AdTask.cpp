/*
 * Polls the pending ad requests once per frame and drops those that have settled.
 */
#include "game/ads/AdTask.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace kestrel::detail {

void AdTaskPump::Add(std::shared_ptr<PolledTask> task) {
  engine::Engine::Require().GetOrAddModule<AdTaskPump>()._tasks.push_back(std::move(task));
}

void AdTaskPump::OnBeforeUpdate() {
  if (_tasks.empty()) return;
  // A continuation may start new tasks; they are checked from the next frame on.
  std::vector<std::shared_ptr<PolledTask>> now;
  // Swapping the list out lets Add run during a Poll without disturbing the loop's iterators.
  now.swap(_tasks);
  std::vector<std::shared_ptr<PolledTask>> keep;
  for (auto& t : now) {
    // Starts as true so that a task whose Poll throws is dropped, not polled again each frame.
    bool done = true;
    try {
      done = t->Poll();
    } catch (const std::exception& e) {
      engine::Log::Exception(std::string("awaitable ad request: ") + e.what());
    } catch (...) {
      engine::Log::Exception("awaitable ad request: unknown exception");
    }
    if (!done) keep.push_back(std::move(t));
  }
  keep.insert(keep.end(), std::make_move_iterator(_tasks.begin()), std::make_move_iterator(_tasks.end()));
  _tasks.swap(keep);
}

}  // namespace kestrel::detail
