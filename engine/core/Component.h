#pragma once
#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
template <class T>
class TypeBuilder;

/// One distinct address per type: the key of a component's concrete type (Component::exact_type).
template <class T>
inline constexpr char TYPE_KEY = 0;

/// Hashes a type by the address of its name (one per type in the program), where hash_code()
/// hashes the name's text on every look-up.
struct TypeIndexHash {
  std::size_t operator()(std::type_index t) const { return std::hash<const void*>()(t.name()); }
};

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

  /// The concrete type's key (TYPE_KEY<T>) when the component was made as a T by the engine
  /// (AddComponent<T>, a registered type's factory), else null; lets GetComponent of a final type
  /// compare keys instead of casting.
  const void* exact_type() const { return exact_type_; }

 protected:
  Component() { kind_ = Kind::Component; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class TypeRegistry;
  GameObject* game_object_ = nullptr;
  const TypeInfo* type_info_ = nullptr;
  const void* exact_type_ = nullptr;
  unsigned hooks_ = 0;
  bool awoken_ = false;
};

}  // namespace engine
