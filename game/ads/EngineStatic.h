#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"

namespace kestrel::detail {

// The wrapper's shared ("static") state lives once per engine: an engine is one program run, and
// tests make a fresh engine per case, so nothing leaks from one run into the next.
//
// Every piece sits in one store module, which the wrapper's type registration creates at start-up:
// a module added while the engine walks its modules (a first use inside a UI click, say) would
// disturb that walk, whereas a new entry in the store does not.
class AdStaticStore final : public engine::EngineModule {
 public:
  template <class T>
  T& Get() {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }
  template <class T>
  T* Find() const {
    auto it = slots_.find(std::type_index(typeid(T)));
    return it == slots_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

/// The current engine's instance of T (created on first use). A programmer error without an engine.
template <class T>
T& EngineStatic() {
  return engine::Engine::Require().GetOrAddModule<AdStaticStore>().Get<T>();
}

/// As EngineStatic, or null when no engine is running or T was never created there.
template <class T>
T* FindEngineStatic() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  auto* store = e->GetModule<AdStaticStore>();
  return store ? store->Find<T>() : nullptr;
}

}  // namespace kestrel::detail
