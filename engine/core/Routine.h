#pragma once
#include "engine/core/CoroutineCompat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for. Plain data: the scheduler checks it once per frame
/// (or once per fixed step, or at the end of the frame) and resumes the routine when it holds.
struct RoutineWait {
  enum Kind : std::uint8_t { None, NextFrame, Seconds, RealSeconds, Until, While, FixedStep, EndOfFrame, Routine };
  Kind kind = None;
  std::int64_t frame = 0;           // NextFrame: resume in a later frame than this one
  double until = 0.0;               // Seconds: game time; RealSeconds: real time
  std::function<bool()> condition;  // Until / While
  std::uint32_t slot = 0;           // Routine: the awaited routine's slot and generation
  std::uint32_t generation = 0;
};

/// Handle of a started routine: for StopCoroutine and for waiting on it. Dead once it finishes.
struct Coroutine {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0 = no routine
  explicit operator bool() const { return generation != 0; }
};

/// Return type of a stepwise routine (a C++20 coroutine). Create it by calling a coroutine
/// function, then hand it to Behaviour::StartCoroutine; nothing runs before that.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Gives up ownership of the coroutine frame (to the scheduler).
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
template <class Derived>
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { static_cast<Derived*>(this)->Fill(h.promise().wait); }
  void await_resume() const noexcept {}
};
// Current clock values, read when a wait is set up (defined with the Engine).
std::int64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
bool RoutineRunning(std::uint32_t slot, std::uint32_t generation);
}  // namespace detail

/// Resumes in the next frame, after Update.
struct WaitForNextFrame : detail::WaitBase<WaitForNextFrame> {
  void Fill(RoutineWait& w) const {
    w = {};
    w.kind = RoutineWait::NextFrame;
    w.frame = detail::CurrentFrame();
  }
};

/// Resumes once `seconds` of game time have passed (stands still while the time scale is 0).
struct WaitForSeconds : detail::WaitBase<WaitForSeconds> {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  void Fill(RoutineWait& w) const {
    w = {};
    w.kind = RoutineWait::Seconds;
    w.until = detail::CurrentGameTime() + seconds;
  }
};

/// Resumes once `seconds` of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime : detail::WaitBase<WaitForSecondsRealtime> {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
  void Fill(RoutineWait& w) const {
    w = {};
    w.kind = RoutineWait::RealSeconds;
    w.until = detail::CurrentRealTime() + seconds;
  }
};

/// Resumes in the first frame (after Update) in which the condition holds.
struct WaitUntil : detail::WaitBase<WaitUntil> {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void Fill(RoutineWait& w) {
    w = {};
    w.kind = RoutineWait::Until;
    w.condition = std::move(condition);
  }
};

/// Resumes in the first frame (after Update) in which the condition no longer holds.
struct WaitWhile : detail::WaitBase<WaitWhile> {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  void Fill(RoutineWait& w) {
    w = {};
    w.kind = RoutineWait::While;
    w.condition = std::move(condition);
  }
};

/// Resumes after the next fixed step (after FixedUpdate and the physics step).
struct WaitForFixedUpdate : detail::WaitBase<WaitForFixedUpdate> {
  void Fill(RoutineWait& w) const {
    w = {};
    w.kind = RoutineWait::FixedStep;
  }
};

/// Resumes at the end of this frame, after rendering and before pending destroys.
struct WaitForEndOfFrame : detail::WaitBase<WaitForEndOfFrame> {
  void Fill(RoutineWait& w) const {
    w = {};
    w.kind = RoutineWait::EndOfFrame;
  }
};

/// Awaiting a Coroutine handle resumes once that routine has finished (at once if it already has).
struct WaitForRoutine : detail::WaitBase<WaitForRoutine> {
  explicit WaitForRoutine(Coroutine c) : target(c) {}
  Coroutine target;
  bool await_ready() const { return !detail::RoutineRunning(target.slot, target.generation); }
  void Fill(RoutineWait& w) const {
    w = {};
    w.kind = RoutineWait::Routine;
    w.slot = target.slot;
    w.generation = target.generation;
  }
};
inline WaitForRoutine operator co_await(Coroutine c) { return WaitForRoutine(c); }

}  // namespace engine
