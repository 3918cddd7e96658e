/*
 * Runs coroutines from a table of reusable slots, one step at a time. Start takes over the
 * coroutine frame and runs it to its first wait; the three Run methods then scan the table and
 * resume those whose wait has been met. A slot's generation changes whenever it is freed, so old
 * handles stop matching. Resumed code may start or stop routines, so slot references must not be
 * used across a resume. Each owner's routine_count_ has to match the slots that still name it.
 */
#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  // Frames are destroyed directly, without Free, so owners are not touched here.
  for (auto& s : slots_)
    if (s.in_use && s.handle) s.handle.destroy();
}

Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  std::uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken only after the table has grown, since growing can move the slots.
  Slot& s = slots_[i];
  s.handle = h;
  s.owner = owner;
  // Keeps a routine started during a pass from being resumed by that same pass, even in a reused
  // slot.
  s.pass = pass_;
  s.in_use = true;
  s.running = false;
  s.stop_requested = false;
  ++active_;
  if (owner) ++owner->routine_count_;
  // Built before the first step: if the routine finishes at once, Free changes the generation and
  // this handle correctly reads as ended.
  Coroutine c{i, s.generation};
  Resume(i);
  return c;
}

void RoutineScheduler::Resume(std::uint32_t i) {
  Routine::Handle h = slots_[i].handle;
  // While set, the scans skip this slot and Stop defers, because an executing frame cannot be
  // destroyed.
  slots_[i].running = true;
  h.resume();
  // The slot table may have grown while the routine ran: index again.
  Slot& s = slots_[i];
  s.running = false;
  if (h.done()) {
    // A routine that threw still ends normally after logging, so its waiters go on.
    if (auto err = h.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& e) {
        Log::Exception(std::string("Exception in routine: ") + e.what());
      } catch (...) {
        Log::Exception("Exception in routine: unknown");
      }
    }
    // Read before Free, which bumps it; waiters hold the old value.
    std::uint32_t gen = slots_[i].generation;
    Free(i);
    ResumeWaitersOf(i, gen);
  } else if (s.stop_requested) {
    std::uint32_t gen = slots_[i].generation;
    Free(i);
    ResumeWaitersOf(i, gen);
  }
}

void RoutineScheduler::ResumeWaitersOf(std::uint32_t slot, std::uint32_t generation) {
  // A routine waiting on another resumes in the same frame the other one ends.
  for (std::uint32_t j = 0; j < slots_.size(); ++j) {
    Slot& w = slots_[j];
    if (!w.in_use || w.running) continue;
    const RoutineWait& wait = w.handle.promise().wait;
    if (wait.kind == RoutineWait::Routine && wait.slot == slot && wait.generation == generation) Resume(j);
  }
}

void RoutineScheduler::Free(std::uint32_t i) {
  Slot& s = slots_[i];
  if (!s.in_use) return;
  Routine::Handle h = s.handle;
  Behaviour* owner = s.owner;
  s.handle = {};
  s.in_use = false;
  s.owner = nullptr;
  // Zero means "no routine", so a wrapped counter skips to 1.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  free_.push_back(i);
  --active_;
  if (owner) --owner->routine_count_;
  // Destroyed last: destructors of the routine's locals may call back into the scheduler, and by
  // now the slot is consistent and may be reused.
  if (h) h.destroy();
}

void RoutineScheduler::Stop(Coroutine c) {
  if (!IsRunning(c)) return;
  Slot& s = slots_[c.slot];
  if (s.running) {
    s.stop_requested = true;  // freed once its current step returns
  } else {
    // Waiters are not resumed here; Ready finds the target gone in a later check.
    Free(c.slot);
  }
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  if (!owner || owner->routine_count_ == 0) return;
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    if (!s.in_use || s.owner != owner) continue;
    if (s.running) {
      s.stop_requested = true;
      // The owner may be about to die: the routine must not report back to it.
      --owner->routine_count_;
      // With no owner, Free skips its own decrement, so the count drops only once.
      s.owner = nullptr;
    } else {
      Free(i);
    }
  }
}

bool RoutineScheduler::IsRunning(Coroutine c) const {
  // A handle to generation 1 fails once the slot has moved on to 2. A routine asked to stop
  // already counts as ended.
  return c.generation != 0 && c.slot < slots_.size() && slots_[c.slot].in_use &&
         slots_[c.slot].generation == c.generation && !slots_[c.slot].stop_requested;
}

bool RoutineScheduler::Ready(std::uint32_t i, std::int64_t frame, double game_time, double real_time) {
  RoutineWait& w = slots_[i].handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::None: return true;
    case RoutineWait::NextFrame: return frame > w.frame;
    // The tolerance absorbs rounding: ten steps of 0.1 sum to just under 1.0 but still end a
    // one-second wait.
    case RoutineWait::Seconds: return game_time + 1e-9 >= w.until;
    case RoutineWait::RealSeconds: return real_time + 1e-9 >= w.until;
    case RoutineWait::Until:
    case RoutineWait::While: {
      // A missing condition counts as true, so Until resumes and While keeps waiting.
      bool v = w.condition ? w.condition() : true;
      return w.kind == RoutineWait::Until ? v : !v;
    }
    case RoutineWait::Routine: return !IsRunning(Coroutine{w.slot, w.generation});
    case RoutineWait::FixedStep:
    case RoutineWait::EndOfFrame: return false;
  }
  return false;
}

void RoutineScheduler::RunFrame(std::int64_t frame, double game_time, double real_time) {
  ++pass_;
  // Slots added during the pass lie beyond n and wait for the next one.
  const auto n = static_cast<std::uint32_t>(slots_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!slots_[i].in_use || slots_[i].running || slots_[i].pass == pass_) continue;
    bool ready;
    try {
      ready = Ready(i, frame, game_time, real_time);
    } catch (const std::exception& e) {
      Log::Exception(std::string("Exception in routine condition: ") + e.what());
      // A throwing condition ends its routine, or it would be evaluated and logged again every
      // frame.
      Free(i);
      continue;
    }
    if (ready) Resume(i);
  }
}

void RoutineScheduler::RunFixed() {
  ++pass_;
  const auto n = static_cast<std::uint32_t>(slots_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    // Resume comes last because s may dangle after it.
    if (s.in_use && !s.running && s.pass != pass_ && s.handle.promise().wait.kind == RoutineWait::FixedStep) Resume(i);
  }
}

void RoutineScheduler::RunEndOfFrame() {
  ++pass_;
  const auto n = static_cast<std::uint32_t>(slots_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    if (s.in_use && !s.running && s.pass != pass_ && s.handle.promise().wait.kind == RoutineWait::EndOfFrame) Resume(i);
  }
}

}  // namespace engine
