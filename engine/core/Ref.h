#pragma once
#include <memory>
#include <type_traits>

namespace engine {

class Object;
class GameObject;
class Component;

/// Whether `o` exists for game code: false for null, and from the moment Destroy() is called on it
/// or on anything above it (its GameObject, a parent), although its memory, its `Ref`s and its
/// hooks stay until the end of that frame. The one liveness rule: callbacks, listeners, look-ups
/// and queued work that must not reach a dying object ask this, never `destroy_pending()` by hand.
bool IsAlive(const Object* o);
bool IsAlive(const GameObject* go);
bool IsAlive(const Component* c);

/// Shared liveness record of one scene object; the object clears `object` when it is destroyed.
struct ObjectHandle {
  Object* object = nullptr;
};

/// Weak handle to a scene object (a GameObject or a Component). It tests false once the object
/// is destroyed, and every access through a dead handle gives null; `alive()` is false already
/// from the Destroy() call. Keep these, never raw pointers, across frames.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p);  // defined in Object.h, which knows how to reach the handle
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : handle_(o.handle_), ptr_(o.ptr_) {}

  /// Needs only a declaration of T, so headers can hold handles to types they do not include.
  T* get() const { return handle_ && handle_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  /// "Is the memory there": true until the end of the frame that destroys the object.
  explicit operator bool() const { return get() != nullptr; }
  /// "Does it exist for me": false from Destroy() on, ancestors included (see IsAlive). Needs the
  /// full type of T.
  bool alive() const { return IsAlive(get()); }
  void reset() {
    handle_.reset();
    ptr_ = nullptr;
  }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<ObjectHandle> handle_;
  T* ptr_ = nullptr;
};

}  // namespace engine
