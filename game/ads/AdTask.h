#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Routine.h"

namespace kestrel {

/// Cancellation of an awaitable ad request, shared between a source and its tokens.
class CancellationToken {
 public:
  /// A token that is never cancelled.
  CancellationToken() = default;
  bool IsCancellationRequested() const { return _flag && *_flag; }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<bool> f) : _flag(std::move(f)) {}
  std::shared_ptr<bool> _flag;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource() : _flag(std::make_shared<bool>(false)) {}
  CancellationToken Token() const { return CancellationToken(_flag); }
  void Cancel() { *_flag = true; }
  bool IsCancellationRequested() const { return *_flag; }

 private:
  std::shared_ptr<bool> _flag;
};

namespace detail {
/// Something the per-frame pump checks; Poll answers true once it has settled.
struct PolledTask {
  virtual ~PolledTask() = default;
  virtual bool Poll() = 0;
};

/// Checks every pending awaitable once per frame, before Update, on the main thread, so a routine
/// awaiting one resumes in the same frame's routine pass.
class AdTaskPump final : public engine::EngineModule {
 public:
  static void Add(std::shared_ptr<PolledTask> task);
  void OnBeforeUpdate() override;
  std::size_t pending() const { return _tasks.size(); }

 private:
  std::vector<std::shared_ptr<PolledTask>> _tasks;
};
}  // namespace detail

/// The result of an awaitable ad request. It completes on the main thread, in the first per-frame
/// check in which its condition holds, with the value read at that moment; or it ends cancelled
/// (no value) in the first check after its token is cancelled. Inside an engine::Routine:
///   std::optional<SimpleAdResult> r = co_await task;   // empty when cancelled
/// Outside a routine, poll IsCompleted or register OnCompleted.
template <class T>
class AdTask {
 public:
  enum class Status { Pending, Completed, Canceled };

  /// Starts the per-frame checks.
  static AdTask When(std::function<bool()> condition, std::function<T()> value, CancellationToken token = {}) {
    auto s = std::make_shared<State>();
    s->condition = std::move(condition);
    s->value = std::move(value);
    s->token = std::move(token);
    detail::AdTaskPump::Add(s);
    return AdTask(s);
  }

  Status status() const { return _state->status; }
  /// Completed or cancelled.
  bool IsCompleted() const { return _state->status != Status::Pending; }
  bool IsCanceled() const { return _state->status == Status::Canceled; }
  /// The value once completed; empty while pending or when cancelled.
  const std::optional<T>& Result() const { return _state->result; }
  /// Runs `fn` when the task settles (at once if it has), on the main thread.
  void OnCompleted(std::function<void(const AdTask&)> fn) const {
    if (IsCompleted()) {
      fn(*this);
      return;
    }
    _state->continuations.push_back(std::move(fn));
  }

 private:
  struct State;

 public:
  struct Awaiter {
    std::shared_ptr<typename AdTask::State> state;
    bool await_ready() const noexcept { return state->status != Status::Pending; }
    void await_suspend(engine::Routine::Handle h) const {
      engine::RoutineWait& w = h.promise().wait;
      w = {};
      w.kind = engine::RoutineWait::Until;
      auto s = state;
      w.condition = [s] { return s->status != Status::Pending; };
    }
    std::optional<T> await_resume() const { return state->result; }
  };
  Awaiter operator co_await() const { return Awaiter{_state}; }

 private:
  struct State final : detail::PolledTask {
    Status status = Status::Pending;
    std::optional<T> result;
    std::function<bool()> condition;
    std::function<T()> value;
    CancellationToken token;
    std::vector<std::function<void(const AdTask&)>> continuations;
    std::weak_ptr<State> self;

    bool Poll() override {
      if (status != Status::Pending) return true;
      if (token.IsCancellationRequested()) {
        status = Status::Canceled;
      } else if (condition && condition()) {
        result = value ? std::optional<T>(value()) : std::nullopt;
        status = Status::Completed;
      } else {
        return false;
      }
      condition = nullptr;
      value = nullptr;
      auto conts = std::move(continuations);
      continuations.clear();
      if (auto me = self.lock())
        for (auto& fn : conts)
          if (fn) fn(AdTask(me));
      return true;
    }
  };
  explicit AdTask(std::shared_ptr<State> s) : _state(std::move(s)) { _state->self = _state; }
  std::shared_ptr<State> _state;
};

}  // namespace kestrel
