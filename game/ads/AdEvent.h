#pragma once
#include <functional>

#include "engine/core/Event.h"

namespace kestrel {

/// A multicast event of the ad wrapper's records: the engine's event type, with its rules
/// (listeners run in the order they were added; one added during an invocation runs from the
/// next; one removed during an invocation is not called again in it; an exception from a listener
/// stops the invocation and reaches the invoker, who decides whether to catch it).
template <class... Args>
using AdEvent = engine::Event<Args...>;

/// A callback: one plain function slot, empty until its owner assigns it. Callers test it first.
template <class Signature>
using AdCallback = std::function<Signature>;

}  // namespace kestrel
