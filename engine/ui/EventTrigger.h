#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/assets/NamedEnumCodec.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

namespace engine {

using EventTriggerType = PointerEventType;

/// Calls lists of callbacks on pointer events over its object (or over elements below it that
/// do not handle the event themselves). Each entry names one event type; entries run in list
/// order, and several entries may name the same type.
///
/// Entries appended while an event is being delivered take part from the next event on. A
/// listener added with an owner is skipped once the owner is destroyed, so callbacks bound to a
/// replaced object (a previous stage's player) stop without being removed.
class EventTrigger : public Behaviour, public PointerEventHandler {
 public:
  struct Entry {
    EventTriggerType event_id = EventTriggerType::PointerClick;
    UiEvent<const PointerEventData&> callback;
  };

  std::vector<Entry> triggers;

  /// Appends an entry of `type` with one listener owned by `owner` (null: owned by nobody);
  /// returns the entry's index.
  std::size_t AddListener(EventTriggerType type, WeakOwner owner, std::function<void(const PointerEventData&)> fn);

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;

  static void Describe(TypeBuilder<EventTrigger>& b);
};

ENGINE_NAMED_ENUM_CODEC(PointerEventType, {"PointerDown", PointerEventType::PointerDown},
                        {"PointerUp", PointerEventType::PointerUp}, {"PointerClick", PointerEventType::PointerClick},
                        {"Drag", PointerEventType::Drag}, {"BeginDrag", PointerEventType::BeginDrag},
                        {"EndDrag", PointerEventType::EndDrag})

/// Written as {"eventID": "PointerDown", "callback": [persistent calls]}.
template <>
struct FieldCodec<EventTrigger::Entry> {
  static void Read(const Json& j, EventTrigger::Entry& v, ReadContext& ctx);
  static void Copy(const EventTrigger::Entry& s, EventTrigger::Entry& d, const CloneContext& ctx) {
    d.event_id = s.event_id;
    FieldCodec<UiEvent<const PointerEventData&>>::Copy(s.callback, d.callback, ctx);
  }
};

}  // namespace engine
