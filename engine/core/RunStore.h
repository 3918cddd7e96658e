#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"

namespace engine {

/// Shared ("static") state that lives once per engine: an engine is one program run, and tests
/// make a fresh engine per case, so nothing leaks from one run into the next. One value per type,
/// made on first use.
///
/// Every value sits in this one module. A library that keeps such state creates the module when
/// its types are registered: a module added while the engine walks its modules (a first use
/// inside a UI click, say) would disturb that walk, whereas a new entry in the store does not.
class RunStore final : public EngineModule {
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
T& RunStatic() {
  return Engine::Require().GetOrAddModule<RunStore>().Get<T>();
}

/// As RunStatic, or null when no engine is running or T was never created there.
template <class T>
T* FindRunStatic() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  auto* store = e->GetModule<RunStore>();
  return store ? store->Find<T>() : nullptr;
}

}  // namespace engine
