#pragma once
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"

namespace kestrel::detail {

// The wrapper's shared ("static") state lives once per engine: an engine is one program run, and
// tests make a fresh engine per case, so nothing leaks from one run into the next.
template <class T>
struct EngineStaticSlot final : engine::EngineModule {
  T value{};
};

/// The current engine's instance of T (created on first use). A programmer error without an engine.
template <class T>
T& EngineStatic() {
  return engine::Engine::Require().GetOrAddModule<EngineStaticSlot<T>>().value;
}

/// As EngineStatic, or null when no engine is running or T was never created there.
template <class T>
T* FindEngineStatic() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  auto* slot = e->GetModule<EngineStaticSlot<T>>();
  return slot ? &slot->value : nullptr;
}

}  // namespace kestrel::detail
