#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Object.h"
#include "engine/core/WeakOwner.h"

namespace engine {

/// A call bound in a template: the handler `method` (registered with the message registry) on the
/// components of `target`, with an optional argument. Survives RemoveAllListeners.
struct PersistentCall {
  Ref<GameObject> target;
  std::string method;
  MessageArg argument;
};

namespace detail {
/// Runs one persistent call; a dead target is skipped, a target without the handler is warned about.
void InvokePersistentCall(const PersistentCall& call);
/// Runs `f`, turning an escaping exception into an exception-level log line.
void GuardedListenerCall(const std::function<void()>& f);
}  // namespace detail

/// The event of a UI control (a button's click, an event trigger's entry): the persistent calls of
/// its template, then the listeners code added, in the order added.
///
/// Invoke works on a snapshot: listeners added or removed while it runs take effect from the next
/// Invoke, and the event may even be moved or destroyed by a listener without harm.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; the returned id removes it again.
  int AddListener(Listener fn) { return Add(WeakOwner(), std::move(fn)); }
  /// Adds a listener that is skipped (and dropped) once `owner` is not alive (for a scene object
  /// already from its Destroy() call, or an ancestor's, not only at the end of that frame). A null
  /// owner owns nothing: the listener stays until removed.
  int AddListener(WeakOwner owner, Listener fn) { return Add(std::move(owner), std::move(fn)); }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
  }
  /// Removes every listener added by code; the template's persistent calls stay.
  void RemoveAllListeners() { listeners_.clear(); }

  int GetPersistentEventCount() const { return static_cast<int>(persistent_calls.size()); }
  /// Listeners added by code that are still live.
  int listener_count() const {
    int n = 0;
    for (const auto& e : listeners_) n += e->Live() ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    std::vector<PersistentCall> calls = persistent_calls;
    std::erase_if(listeners_, [](const std::shared_ptr<Entry>& e) { return !e->Live(); });
    std::vector<std::shared_ptr<Entry>> snapshot = listeners_;
    for (const PersistentCall& c : calls) detail::InvokePersistentCall(c);
    for (const auto& e : snapshot)
      if (e->Live()) detail::GuardedListenerCall([&] { e->fn(args...); });
  }

  std::vector<PersistentCall> persistent_calls;

 private:
  struct Entry {
    int id;
    WeakOwner owner;
    Listener fn;
    bool Live() const { return owner.alive(); }
  };
  int Add(WeakOwner owner, Listener fn) {
    int id = next_id_++;
    listeners_.push_back(std::make_shared<Entry>(Entry{id, std::move(owner), std::move(fn)}));
    return id;
  }
  std::vector<std::shared_ptr<Entry>> listeners_;
  int next_id_ = 1;
};

/// Written as {"target": "path/from/root", "method": "Name"} with an optional "argument"
/// (an integer, a number or a string).
template <>
struct FieldCodec<PersistentCall> {
  static void Read(const Json& j, PersistentCall& v, ReadContext& ctx);
  static void Copy(const PersistentCall& s, PersistentCall& d, const CloneContext& ctx) {
    FieldCodec<Ref<GameObject>>::Copy(s.target, d.target, ctx);
    d.method = s.method;
    d.argument = s.argument;
  }
};

/// An event is written as the array of its persistent calls. Clones copy the persistent calls
/// (targets remapped into the copy); listeners added by code are not copied.
template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
  static void Read(const Json& j, UiEvent<Args...>& v, ReadContext& ctx) {
    FieldCodec<std::vector<PersistentCall>>::Read(j, v.persistent_calls, ctx);
  }
  static void Copy(const UiEvent<Args...>& s, UiEvent<Args...>& d, const CloneContext& ctx) {
    FieldCodec<std::vector<PersistentCall>>::Copy(s.persistent_calls, d.persistent_calls, ctx);
  }
};

}  // namespace engine
