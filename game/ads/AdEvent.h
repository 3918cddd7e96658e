#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace kestrel {

/// A multicast event: listeners run in the order they were added; invoking an event without
/// listeners does nothing. The list is copied before a call, so a listener may add or remove
/// listeners (the change applies from the next invocation). An exception from a listener stops
/// the invocation and reaches the invoker, who decides whether to catch it.
template <class... Args>
class AdEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; the id removes it again. An empty function is accepted and skipped.
  int Add(Listener listener) {
    entries_.push_back(Entry{next_id_, std::move(listener)});
    return next_id_++;
  }
  void Remove(int id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->id == id) {
        entries_.erase(it);
        return;
      }
  }
  AdEvent& operator+=(Listener listener) {
    Add(std::move(listener));
    return *this;
  }
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (e.fn) e.fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> entries_;
  int next_id_ = 1;
};

/// A callback: one plain function slot, empty until its owner assigns it. Callers test it first.
template <class Signature>
using AdCallback = std::function<Signature>;

}  // namespace kestrel
