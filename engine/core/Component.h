#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
template <class T>
class TypeBuilder;

/// Something attached to a GameObject. Owned by its GameObject; dies with it.
class Component : public Object {
 public:
  GameObject* game_object() const { return game_object_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;
  const std::string& name() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  /// The registered description of this component's type, or null for unregistered types.
  const TypeInfo* type_info() const { return type_info_; }

  /// Hook bits: which lifecycle hooks the concrete type overrides (set on creation).
  unsigned hooks() const { return hooks_; }
  /// Whether Awake has been delivered (it is deferred while the object is inactive).
  bool awoken() const { return awoken_; }

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  friend class TypeRegistry;
  GameObject* game_object_ = nullptr;
  const TypeInfo* type_info_ = nullptr;
  unsigned hooks_ = 0;
  bool awoken_ = false;
};

}  // namespace engine
