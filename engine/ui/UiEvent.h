#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Event.h"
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
}  // namespace detail

/// The event of a UI control (a button's click, an event trigger's entry): the persistent calls of
/// its template, then the listeners code added, in the order added. Listeners follow the rule of
/// `Event` for changes during an invocation (one added runs from the next invocation; one removed,
/// or whose owner stops being alive, is not called again); an exception from a listener is logged
/// and the next one runs.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; the returned id removes it again.
  int AddListener(Listener fn) { return listeners_.Add(std::move(fn)); }
  /// Adds a listener that is skipped (and dropped) once `owner` is not alive (for a scene object
  /// already from its Destroy() call, or an ancestor's, not only at the end of that frame). A null
  /// owner owns nothing: the listener stays until removed.
  int AddListener(WeakOwner owner, Listener fn) { return listeners_.Add(std::move(fn), std::move(owner)); }
  void RemoveListener(int id) { listeners_.Remove(id); }
  /// Removes every listener added by code; the template's persistent calls stay.
  void RemoveAllListeners() { listeners_.Clear(); }

  int GetPersistentEventCount() const { return static_cast<int>(persistent_calls.size()); }
  /// Listeners added by code that are still live.
  int listener_count() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) {
    // Both lists are taken before anything runs: a call may add listeners (they run from the next
    // invocation) or move this event (an entry list growing), so nothing below touches `this`.
    std::vector<PersistentCall> calls = persistent_calls;
    const auto listeners = listeners_.Prepare();
    for (const PersistentCall& c : calls) detail::InvokePersistentCall(c);
    listeners.InvokeGuarded("UI event listener", args...);
  }

  std::vector<PersistentCall> persistent_calls;

 private:
  Event<Args...> listeners_;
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
