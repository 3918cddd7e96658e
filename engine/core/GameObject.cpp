/*
 * Keeps a scene object's components and active flag, and delivers messages to the handlers
 * registered for the component types. The object owns its components, while the engine is told
 * when one is attached and when the object's state in the hierarchy flips. Components pending
 * destruction stay in the list, so name lookup and message delivery skip them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/TypeInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"

namespace engine {

// The Transform enters the list directly, not through Attach, so the engine gets no attach call
// for it and awoken_ is set by hand.
GameObject::GameObject(Engine* engine, std::string name) : engine_(engine) {
  kind_ = Kind::GameObject;
  name_ = std::move(name);
  auto t = std::unique_ptr<Transform>(new Transform());
  transform_ = t.get();
  t->game_object_ = this;
  t->exact_type_ = &TYPE_KEY<Transform>;
  t->awoken_ = true;
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::active_in_hierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->game_object()->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  // Read before and after the flag changes: under an inactive parent both are false, so only the
  // flag is stored.
  bool was = active_in_hierarchy();
  active_ = active;
  bool now = active_in_hierarchy();
  if (was == now) return;
  if (now)
    engine_->ActivateTree(this);
  else
    engine_->DeactivateTree(this);
}

void GameObject::Attach(std::unique_ptr<Component> c, unsigned hooks, const TypeInfo* info) {
  Component* raw = c.get();
  raw->game_object_ = this;
  raw->hooks_ = hooks;
  raw->type_info_ = info ? info : engine_->types().Find(typeid(*raw));
  components_.push_back(std::move(c));
  // Comes last because Awake and OnEnable can run inside it and need the owner, hooks and list
  // entry in place.
  engine_->OnComponentAttached(raw);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, unsigned hooks, const TypeInfo* info) {
  Component* raw = c.get();
  Attach(std::move(c), hooks, info);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view type_name) const {
  for (auto& c : components_) {
    if (c->destroy_pending()) continue;
    // Climbing the bases lets a base type's name find a derived component.
    for (const TypeInfo* t = c->type_info(); t; t = t->base())
      if (t->name() == type_name) return c.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const MessageArg& arg) {
  bool any = false;
  // Handlers may add components: walk by index over the components present now.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroy_pending() || !c->type_info()) continue;
    if (const auto* h = c->type_info()->FindMessage(method)) {
      any = true;
      CatchAndLog(method, [&] { (*h)(*c, arg); });
    }
  }
  return any;
}

bool GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg, bool include_inactive) {
  if (!include_inactive && !active_in_hierarchy()) return false;
  bool any = SendMessage(method, arg);
  // A copy, since a handler may change the child list during the walk.
  std::vector<Transform*> kids = transform_->children();
  // The call stands left of || so that it runs even when any is already true.
  for (Transform* c : kids) any = c->game_object()->BroadcastMessage(method, arg, include_inactive) || any;
  return any;
}

GameObject* GameObject::Find(std::string_view name) { return Engine::Require().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Engine::Require().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return Engine::Require().FindGameObjectsWithTag(tag);
}

}  // namespace engine
