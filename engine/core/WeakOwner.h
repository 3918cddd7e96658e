#pragma once
#include <memory>
#include <utility>

#include "engine/core/Lifetime.h"
#include "engine/core/Object.h"

namespace engine {

/// A weak view of whoever owns a callback: a scene object (alive as `IsAlive` says, so already
/// false from its Destroy() call) or a plain object's `Lifetime` (alive until that member is
/// destroyed). A default-made owner, or one made from a null object, owns nothing and is always
/// alive: the callback stays until it is removed.
class WeakOwner {
 public:
  WeakOwner() = default;
  WeakOwner(const Object* object) {
    if (object) object_ = object->handle();
  }
  template <class T>
  WeakOwner(const Ref<T>& ref) : WeakOwner(static_cast<const Object*>(ref.get())) {}
  WeakOwner(const Lifetime& lifetime) : plain_(lifetime.token_), plain_owned_(true) {}

  /// Whether this has an owner at all.
  bool owned() const { return object_ || plain_owned_; }
  bool alive() const {
    if (object_) return IsAlive(object_->object);
    return !plain_owned_ || !plain_.expired();
  }

  /// `f` wrapped to do nothing once the owner is dead; the wrapper returns nothing.
  template <class F>
  auto Bind(F f) const {
    return [owner = *this, f = std::move(f)](auto&&... args) mutable {
      if (owner.alive()) f(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<ObjectHandle> object_;
  std::weak_ptr<char> plain_;
  bool plain_owned_ = false;
};

}  // namespace engine
