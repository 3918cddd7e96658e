#pragma once
#include <cstddef>

#include "engine/core/Object.h"

namespace engine {

/// A weak handle to an interface that a scene object implements (a component seen through a
/// contract of its own, as a stage controller is seen by what it wires). Same rules as `Ref<T>`:
/// it tests false, and gives null, once the object is destroyed; `alive()` is false already from
/// the Destroy() call. Lets a lower layer hold what an upper one provides without including it.
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}
  /// `p` is a scene object (a component) that implements I.
  template <class T>
  InterfaceRef(T* p) : object_(static_cast<Object*>(p)), iface_(p) {}

  I* get() const { return object_ ? iface_ : nullptr; }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return object_.alive(); }

 private:
  Ref<Object> object_;
  I* iface_ = nullptr;
};

}  // namespace engine
