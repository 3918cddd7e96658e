#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

/// Base of everything that lives in a scene. Owns the liveness record that `Ref<T>` reads.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  virtual void set_name(std::string n) { name_ = std::move(n); }
  std::uint64_t GetInstanceID() const { return id_; }
  /// The liveness record that `Ref`s share, made on first use: most components are never held.
  const std::shared_ptr<ObjectHandle>& handle() const {
    if (!handle_) MakeHandle();
    return handle_;
  }
  /// True between Destroy() and the end of the frame that carries it out.
  bool destroy_pending() const { return destroy_pending_; }

  /// What the object is, set once by the constructors of the engine's object classes, so the
  /// engine's hot paths tell them apart without a dynamic_cast.
  enum class Kind : std::uint8_t { Plain, GameObject, Component, Behaviour, Transform };
  Kind kind() const { return kind_; }

 protected:
  friend class Engine;
  std::string name_;
  bool destroy_pending_ = false;
  Kind kind_ = Kind::Plain;

 private:
  void MakeHandle() const;
  std::uint64_t id_;
  mutable std::shared_ptr<ObjectHandle> handle_;
};

template <class T>
Ref<T>::Ref(T* p) {
  if (p) {
    handle_ = static_cast<const Object*>(p)->handle();
    ptr_ = p;
  }
}

}  // namespace engine
