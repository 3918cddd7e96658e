#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/MessageArg.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class Scene;

/// A named scene object with a tag, a layer, an active flag, a Transform and components.
/// Created through Engine::CreateGameObject or Instantiate; owned by the engine until destroyed.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  bool active_self() const { return active_; }
  /// Active and every parent active.
  bool active_in_hierarchy() const;
  /// Activating calls Awake (first time) and OnEnable on the object's enabled behaviours and those
  /// of its descendants that become active; deactivating calls OnDisable and ends their routines.
  void SetActive(bool active);

  /// Adds a component. On an active object its Awake and OnEnable run before this returns.
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    c->exact_type_ = &TYPE_KEY<T>;
    T* raw = c.get();
    Attach(std::move(c), DetectHooks<T>(), nullptr);
    return raw;
  }
  /// Adds a component created from a registered type (by the template loader).
  Component* AddComponent(std::unique_ptr<Component> c, unsigned hooks, const TypeInfo* info);

  /// `c` as a T, or null. The same answer as dynamic_cast; for the engine's base classes and for
  /// final types made by the engine (whose key the component carries) without its cost.
  template <class T>
  static T* ComponentAs(Component* c) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, Component>) {
      return c;
    } else if constexpr (std::is_same_v<U, Behaviour>) {
      return AsBehaviour(c);
    } else if constexpr (std::is_same_v<U, Transform>) {
      return c->kind() == Kind::Transform ? static_cast<Transform*>(c) : nullptr;
    } else if constexpr (std::is_final_v<U> && std::is_base_of_v<Component, U>) {
      if (const void* key = c->exact_type()) return key == &TYPE_KEY<U> ? static_cast<T*>(c) : nullptr;
      return dynamic_cast<T*>(c);
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroy_pending()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroy_pending()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponentByTypeName(std::string_view type_name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Makes room for `n` more components (a builder that knows how many it adds).
  void ReserveComponents(std::size_t n) { components_.reserve(components_.size() + n); }

  /// Calls the handler registered under `method` on every component of this object that has one.
  /// Returns whether any handler ran.
  bool SendMessage(std::string_view method, const MessageArg& arg = {});
  /// SendMessage on this object and every descendant (active ones only unless asked).
  bool BroadcastMessage(std::string_view method, const MessageArg& arg = {}, bool include_inactive = false);

  /// Finds an active object by name anywhere in the loaded scenes.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  bool persistent() const { return persistent_; }
  Engine* engine() const { return engine_; }

 private:
  friend class Engine;
  friend class Transform;
  GameObject(Engine* engine, std::string name);
  void Attach(std::unique_ptr<Component> c, unsigned hooks, const TypeInfo* info);
  template <class T>
  void CollectComponentsInChildren(std::vector<T*>& out, bool include_inactive) const;

  Engine* engine_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool persistent_ = false;
  std::size_t index_ = 0;  // position in the engine's object table
};

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* c : transform_->children())
    if (auto* t = c->game_object()->GetComponentInChildren<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !active_in_hierarchy()) return out;
  CollectComponentsInChildren(out, include_inactive);
  return out;
}

// One walk into one list, depth first, an object's own components before its children's. Below
// an object that is active in the hierarchy, a child is active in it exactly when it is active
// itself, so the walk never looks up the parents again.
template <class T>
void GameObject::CollectComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
  for (auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !c->destroy_pending()) out.push_back(t);
  for (Transform* c : transform_->children()) {
    const GameObject* child = c->game_object();
    if (include_inactive || child->active_) child->CollectComponentsInChildren(out, include_inactive);
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->game_object()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool include_inactive) const {
  return game_object_->GetComponentInChildren<T>(include_inactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return game_object_->GetComponentInParent<T>();
}

}  // namespace engine
