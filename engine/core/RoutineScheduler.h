#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

/// Owns every running routine of one engine and resumes them at the frame's routine points.
/// Slots are reused; a Coroutine handle names a slot and its generation, so a stale handle is
/// simply dead.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  Coroutine Start(Behaviour* owner, Routine routine);
  void Stop(Coroutine c);
  void StopAll(Behaviour* owner);
  bool IsRunning(Coroutine c) const;
  std::size_t active_count() const { return active_; }

  /// After Update: resumes routines waiting on frames, game or real seconds, conditions, routines.
  void RunFrame(std::int64_t frame, double game_time, double real_time);
  /// After each fixed step.
  void RunFixed();
  /// At the end of the frame.
  void RunEndOfFrame();

 private:
  struct Slot {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t pass = 0;
    bool in_use = false;
    bool running = false;
    bool stop_requested = false;
  };
  void Resume(std::uint32_t i);
  void Free(std::uint32_t i);
  void ResumeWaitersOf(std::uint32_t slot, std::uint32_t generation);
  bool Ready(std::uint32_t i, std::int64_t frame, double game_time, double real_time);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::uint32_t pass_ = 0;
  std::size_t active_ = 0;
};

}  // namespace engine
