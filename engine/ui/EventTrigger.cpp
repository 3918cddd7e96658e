/*
 * Keeps a list of entries, each pairing an event type with callbacks, and runs the matching ones
 * when a pointer event arrives. Code appends entries through AddListener; templates fill the same
 * list under "triggers", each entry being parsed by the codec here.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

std::size_t EventTrigger::AddListener(EventTriggerType type, WeakOwner owner,
                                      std::function<void(const PointerEventData&)> fn) {
  Entry& e = triggers.emplace_back();
  e.event_id = type;
  e.callback.AddListener(std::move(owner), std::move(fn));
  return triggers.size() - 1;
}

// Claims every type, even one no entry names, so the upward search for a handler stops at this
// object.
bool EventTrigger::HandlesPointerEvent(PointerEventType) const { return true; }

void EventTrigger::OnPointerEvent(PointerEventType type, const PointerEventData& data) {
  // By index over the entries present now: a callback may append entries (reallocating the list)
  // or clear it.
  const std::size_t n = triggers.size();
  for (std::size_t i = 0; i < n && i < triggers.size(); ++i)
    if (triggers[i].event_id == type) triggers[i].callback.Invoke(data);
}

void FieldCodec<EventTrigger::Entry>::Read(const Json& j, EventTrigger::Entry& v, ReadContext& ctx) {
  if (!j.is_object())
    throw LoadError(std::string("expected an entry {\"eventID\", \"callback\"}, got ") + JsonTypeName(j));
  // Built aside and moved into `v` only at the end, so a failed read leaves `v` unchanged.
  EventTrigger::Entry out;
  // Needed because `event_id` has a default, which would hide a missing key.
  bool has_id = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    try {
      if (k == "eventID") {
        FieldCodec<EventTriggerType>::Read(it.value(), out.event_id, ctx);
        has_id = true;
      } else if (k == "callback") {
        FieldCodec<UiEvent<const PointerEventData&>>::Read(it.value(), out.callback, ctx);
      } else {
        throw LoadError("unknown key");
      }
    } catch (const LoadError& e) {
      // Prefixes the key, so nested failures read as a path to the bad value.
      throw LoadError("\"" + k + "\": " + e.what());
    }
  }
  if (!has_id) throw LoadError("missing \"eventID\"");
  v = std::move(out);
}

void EventTrigger::Describe(TypeBuilder<EventTrigger>& b) { b.Field("triggers", &EventTrigger::triggers); }

}  // namespace engine
