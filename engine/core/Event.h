#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ExceptionBarrier.h"
#include "engine/core/WeakOwner.h"

namespace engine {

namespace detail {

struct ListenerSlot {
  int id = 0;
  WeakOwner owner;
  bool removed = false;
  bool Live() const { return !removed && owner.alive(); }
};

/// The listener list of one event, shared with its connections and with raises in progress, so
/// that either may outlive the event. Entries are only marked while a raise runs and are erased
/// when the outermost raise ends.
class ListenerList {
 public:
  /// Gives the slot its id and appends it.
  int Insert(std::shared_ptr<ListenerSlot> slot);
  void Remove(int id);
  bool Contains(int id) const;
  void Clear();
  std::size_t LiveCount() const;
  bool empty() const { return slots_.empty(); }

  std::size_t size_now() const { return slots_.size(); }
  ListenerSlot& at(std::size_t i) const { return *slots_[i]; }
  void BeginRaise() { ++raising_; }
  void EndRaise();

 private:
  void Compact();
  std::vector<std::shared_ptr<ListenerSlot>> slots_;
  int raising_ = 0;
  int next_id_ = 1;
  bool dirty_ = false;
};

}  // namespace detail

/// Keeps one listener of an `Event` connected while it lives: destroying, resetting or assigning
/// over it removes the listener. Outliving the event is harmless. Move-only.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::ListenerList> list, int id) : list_(std::move(list)), id_(id) {}
  Connection(Connection&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      list_ = std::move(o.list_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  /// Removes the listener now (if its event still exists); then this is empty.
  void Disconnect();
  /// Whether the listener is still in its event.
  bool connected() const;

 private:
  std::weak_ptr<detail::ListenerList> list_;
  int id_ = 0;
};

/// A multicast event: the engine's one listener list. Listeners run in the order they were added;
/// raising an event without listeners does nothing. Main thread only.
///
/// The rule for changes during a raise: a listener added while the event is being raised first
/// runs in the next raise; a listener removed while it is being raised (itself or another, by id,
/// by `Clear`, by its `Connection`, or because its owner stopped being alive) is not called again
/// in that raise. A listener may destroy the event: the rest of that raise is skipped. Nested
/// raises of the same event follow the same rule.
///
/// A listener may carry an owner (`WeakOwner`: a scene object or a plain object's `Lifetime`); it
/// is skipped, and dropped, once the owner is no longer alive.
///
/// Copying an event copies no listeners: they belong to the original.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&& o) noexcept {
    if (this != &o) {
      Clear();
      list_ = std::move(o.list_);
    }
    return *this;
  }
  ~Event() { Clear(); }

  /// Adds a listener; the id removes it again. An empty function is accepted and never called.
  int Add(Listener fn, WeakOwner owner = {}) {
    if (!list_) list_ = std::make_shared<detail::ListenerList>();
    auto slot = std::make_shared<Slot>();
    slot->owner = std::move(owner);
    slot->fn = std::move(fn);
    return list_->Insert(std::move(slot));
  }
  /// Adds a listener that stays while the returned connection lives.
  [[nodiscard]] Connection Connect(Listener fn, WeakOwner owner = {}) {
    const int id = Add(std::move(fn), std::move(owner));
    return Connection(list_, id);
  }
  Event& operator+=(Listener fn) {
    Add(std::move(fn));
    return *this;
  }
  void Remove(int id) {
    if (list_) list_->Remove(id);
  }
  void Clear() {
    if (list_) list_->Clear();
  }
  /// Listeners that would run now (not removed, owner alive).
  std::size_t size() const { return list_ ? list_->LiveCount() : 0; }
  bool empty() const { return size() == 0; }

  /// Calls every listener. An exception from a listener ends the raise and reaches the caller.
  void Invoke(Args... args) const { Prepare().Invoke(args...); }
  void operator()(Args... args) const { Invoke(args...); }
  /// Calls every listener behind the exception barrier: one that throws is logged as
  /// "<where>: <message>" and the next one runs.
  template <class Where>
  void InvokeGuarded(const Where& where, Args... args) const {
    Prepare().InvokeGuarded(where, args...);
  }

  /// A raise of the listeners present now, made later: for an owner that runs other code first
  /// which may add listeners (they wait for the next raise), remove some (they are skipped) or
  /// move or destroy the event itself. Counts as a raise in progress until it is destroyed.
  class PreparedRaise {
   public:
    PreparedRaise(const PreparedRaise&) = delete;
    PreparedRaise& operator=(const PreparedRaise&) = delete;
    ~PreparedRaise() {
      if (list_) list_->EndRaise();
    }

    void Invoke(Args... args) const {
      Run([&](const Listener& fn) { fn(args...); });
    }
    template <class Where>
    void InvokeGuarded(const Where& where, Args... args) const {
      Run([&](const Listener& fn) { CatchAndLog(where, [&] { fn(args...); }); });
    }

   private:
    friend class Event;
    explicit PreparedRaise(std::shared_ptr<detail::ListenerList> list) : list_(std::move(list)) {
      if (!list_) return;
      n_ = list_->size_now();
      list_->BeginRaise();  // entries keep their places until this is gone
    }
    template <class Call>
    void Run(Call&& call) const {
      for (std::size_t i = 0; i < n_; ++i) {
        auto& slot = static_cast<Slot&>(list_->at(i));
        if (slot.Live() && slot.fn) call(slot.fn);
      }
    }
    // Held for the whole raise: a listener may destroy the event.
    std::shared_ptr<detail::ListenerList> list_;
    std::size_t n_ = 0;
  };
  PreparedRaise Prepare() const { return PreparedRaise(list_ && !list_->empty() ? list_ : nullptr); }

 private:
  struct Slot : detail::ListenerSlot {
    Listener fn;
  };
  std::shared_ptr<detail::ListenerList> list_;
};

}  // namespace engine
