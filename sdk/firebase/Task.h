#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sdk::firebase {

namespace detail {
/// Queues `fn` to run on the main thread at the start of a later frame of the current engine.
void PostToMainThread(std::function<void()> fn);
}  // namespace detail

/// The result of an asynchronous SDK call. It completes on its own (inside the SDK); a
/// continuation never runs inside the call that attaches it, always at the start of a later
/// frame on the main thread, in the order the continuations were attached.
template <class T>
class Task {
 public:
  Task() : state_(std::make_shared<State>()) {}

  bool IsCompleted() const { return state_->completed; }
  /// Meaningful once completed.
  const T& Result() const { return state_->result; }

  void ContinueWithOnMainThread(std::function<void(const Task<T>&)> continuation) const {
    if (state_->completed) {
      Task<T> self = *this;
      detail::PostToMainThread([self, continuation] { continuation(self); });
      return;
    }
    state_->continuations.push_back(std::move(continuation));
  }

  /// SDK side: sets the result and queues the continuations. A second completion is ignored.
  void Complete(T result) const {
    if (state_->completed) return;
    state_->completed = true;
    state_->result = std::move(result);
    auto pending = std::move(state_->continuations);
    state_->continuations.clear();
    for (auto& c : pending) {
      Task<T> self = *this;
      detail::PostToMainThread([self, c = std::move(c)] { c(self); });
    }
  }

 private:
  struct State {
    bool completed = false;
    T result{};
    std::vector<std::function<void(const Task<T>&)>> continuations;
  };
  std::shared_ptr<State> state_;
};

}  // namespace sdk::firebase
