/*
 * Owns the game objects, delivers lifecycle hooks to their components and carries out deferred
 * destruction. Activating a tree puts its enabled behaviours on the per-frame lists and the start
 * queue; RunStarts then marks them started, which is what lets RunList call them. Each behaviour
 * remembers its positions there, so disabling one empties its slots in place and CompactLists
 * closes the gaps later. Destroy only queues a handle, and ProcessDestroys does the freeing. Hooks
 * can re-enter much of this, so the loops work by index, on a snapshot or through handles.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/core/Assert.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

namespace {
// The engine the static facades talk to. Set by the constructor, restored by the destructor.
Engine* current_engine = nullptr;

// Indexed by ListId, so the order must stay Update, FixedUpdate, LateUpdate: EnableBehaviour tests
// entry l to decide whether a behaviour goes on lists_[l].
constexpr unsigned LIST_HOOK[3] = {Behaviour::UpdateHook, Behaviour::FixedUpdateHook, Behaviour::LateUpdateHook};

// A behaviour's hook behind the exception barrier, logged as "<hook> of <object>: <message>".
template <class F>
void Guarded(const char* hook, Behaviour* b, F&& f) {
  CatchAndLog([&] { return HookSite(hook, b); }, std::forward<F>(f));
}

}  // namespace

namespace detail {
std::int64_t CurrentFrame() { return Engine::Require().time().frame_count; }
double CurrentGameTime() { return Engine::Require().time().time; }
double CurrentRealTime() { return Engine::Require().time().realtime; }
bool RoutineRunning(std::uint32_t slot, std::uint32_t generation) {
  return Engine::Require().routines().IsRunning(Coroutine{slot, generation});
}
}  // namespace detail

Engine* Engine::Current() { return current_engine; }

Engine* Engine::MakeCurrent(Engine* engine) {
  Engine* previous = current_engine;
  current_engine = engine;
  return previous;
}

Engine& Engine::Require() {
  if (!current_engine) {
    AssertFailed("no engine is running: construct an engine::Engine first");
    // Ensures the dereference below is never reached with a null engine, whether or not
    // AssertFailed returns.
    std::abort();
  }
  return *current_engine;
}

// --- objects ---------------------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = go.get();
  // DestroyNow finds the object's slot through this index instead of searching, so code that moves
  // a slot must update it.
  raw->index_ = objects_.size();
  objects_.push_back(std::move(go));
  ++objects_created_;
  if (parent) {
    raw->transform_->parent_ = parent;
    parent->children_.push_back(raw->transform_);
  } else {
    roots_.push_back(raw);
  }
  return raw;
}

void Engine::AddRoot(GameObject* go) { roots_.push_back(go); }

void Engine::RemoveRoot(GameObject* go) {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  if (it != roots_.end()) roots_.erase(it);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // The flag goes on the root because DestroySceneObjects looks only at roots; marking a nested
  // object therefore keeps its whole tree.
  go->transform()->root()->game_object()->persistent_ = true;
}

void DontDestroyOnLoad(GameObject* go) { Engine::Require().DontDestroyOnLoad(go); }

void Engine::Destroy(Object* obj) {
  // The pending flag makes a second Destroy of the same object a no-op, so it is queued at most
  // once.
  if (!obj || obj->destroy_pending_) return;
  if (obj->kind() == Object::Kind::Transform) {
    Log::Error("Destroying the transform component is not allowed: destroy its GameObject instead");
    return;
  }
  obj->destroy_pending_ = true;
  pending_destroy_.push_back(obj->handle());
}

void Destroy(Object* obj) {
  if (obj) Engine::Require().Destroy(obj);
}

// Searches parents before children and stops at the first match, since a set `out` makes the
// remaining calls return at once. An inactive or destroy-pending object hides its whole subtree.
static void FindIn(GameObject* go, std::string_view name, GameObject*& out) {
  if (out || !go->active_self() || go->destroy_pending()) return;
  if (go->name() == name) {
    out = go;
    return;
  }
  for (Transform* c : go->transform()->children()) FindIn(c->game_object(), name, out);
}

GameObject* Engine::Find(std::string_view name) const {
  // A path ("a/b") starts at a root.
  if (auto slash = name.find('/'); slash != std::string_view::npos) {
    // For "a/b/c", `first` is "a" and "b/c" goes to Transform::Find. A root named "a" without an
    // active match doesn't end the search; the next root of that name is tried.
    std::string_view first = name.substr(0, slash);
    for (GameObject* r : roots_)
      if (r->name() == first && r->active_self()) {
        Transform* t = r->transform()->Find(name.substr(slash + 1));
        if (t && t->game_object()->active_in_hierarchy()) return t->game_object();
      }
    return nullptr;
  }
  GameObject* out = nullptr;
  for (GameObject* r : roots_) FindIn(r, name, out);
  return out;
}

static void CollectTag(GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool first_only) {
  if (!go->active_self() || go->destroy_pending() || (first_only && !out.empty())) return;
  if (go->tag() == tag) out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectTag(c->game_object(), tag, out, first_only);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots_) CollectTag(r, tag, out, true);
  return out.empty() ? nullptr : out.front();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* r : roots_) CollectTag(r, tag, out, false);
  return out;
}

// --- lifecycle -------------------------------------------------------------------------------------

void Engine::BeginConstruction() { ++construction_depth_; }

void Engine::EndConstruction(GameObject* built_root) {
  if (built_root) constructed_roots_.push_back(built_root->handle());
  // With two constructions open, the first close leaves the depth at 1 and only records its root;
  // the second reaches 0 and activates both.
  if (--construction_depth_ > 0) return;
  // Taken out of the member first, because a hook run below may open and close a construction of
  // its own, which would change the list during the loop.
  auto roots = std::move(constructed_roots_);
  constructed_roots_.clear();
  for (auto& h : roots)
    if (auto* go = static_cast<GameObject*>(h->object); go && go->active_in_hierarchy()) ActivateTree(go);
}

void Engine::OnComponentAttached(Component* c) {
  // Nothing is lost by returning here: awoken_ stays false, so ActivateTree delivers the hooks
  // once the construction closes or the object becomes active.
  if (construction_depth_ > 0 || !c->game_object()->active_in_hierarchy()) return;
  AwakeComponent(c);
  if (auto* b = AsBehaviour(c); b && b->is_active_and_enabled() && !b->enable_called_ && b->awoken_) EnableBehaviour(b);
}

void Engine::AwakeComponent(Component* c) {
  if (c->awoken_) return;
  // Set before the hook runs, so an activation triggered from inside Awake can't deliver it a
  // second time.
  c->awoken_ = true;
  if (auto* b = AsBehaviour(c)) Guarded("Awake", b, [&] { b->Awake(); });
}

void Engine::ActivateTree(GameObject* go) {
  if (construction_depth_ > 0) return;
  // Awake and OnEnable per component, in component order, then the children in child order.
  for (std::size_t i = 0; i < go->components_.size(); ++i) {
    if (!go->active_in_hierarchy()) return;  // a hook deactivated it again
    Component* c = go->components_[i].get();
    if (c->destroy_pending()) continue;
    AwakeComponent(c);
    if (auto* b = AsBehaviour(c); b && b->is_active_and_enabled() && !b->enable_called_) EnableBehaviour(b);
  }
  // The children as they are now (a child's hooks may add, move or destroy its siblings), on one
  // stack for the whole walk; one freed by a hook since this snapshot is skipped.
  const std::size_t first = activation_kids_.size();
  for (Transform* t : go->transform_->children_) activation_kids_.push_back(t->game_object());
  const std::size_t end = activation_kids_.size();
  // Only objects freed after the snapshot matter. An address freed earlier may have been reused
  // for a child that is now alive, and searching the whole list would wrongly skip it.
  const std::size_t freed_mark = freed_while_activating_.size();
  // Pops this walk's children on every way out. The freed list is cleared only when the outermost
  // walk ends, since the outer walks still have pointers to check against it.
  struct Depth {
    Engine& e;
    std::size_t first;
    explicit Depth(Engine& en, std::size_t f) : e(en), first(f) { ++e.activating_; }
    ~Depth() {
      e.activation_kids_.resize(first);
      if (--e.activating_ == 0) e.freed_while_activating_.clear();
    }
  } depth(*this, first);
  for (std::size_t i = first; i < end; ++i) {
    // Copied out by index, because a nested ActivateTree pushes onto the same vector and may
    // reallocate it.
    GameObject* child = activation_kids_[i];
    const auto freed_from = freed_while_activating_.begin() + static_cast<std::ptrdiff_t>(freed_mark);
    if (std::find(freed_from, freed_while_activating_.end(), child) != freed_while_activating_.end()) continue;
    if (child->active_in_hierarchy()) ActivateTree(child);
  }
}

void Engine::DeactivateTree(GameObject* go) {
  for (std::size_t i = 0; i < go->components_.size(); ++i)
    if (auto* b = AsBehaviour(go->components_[i].get())) {
      DisableBehaviour(b);
      // Comes after OnDisable so that routines started by that hook end as well.
      routines_->StopAll(b);
    }
  // The children as they are now, on the walks' one stack (a hook may change the list).
  const std::size_t first = activation_kids_.size();
  for (Transform* t : go->transform_->children_) activation_kids_.push_back(t->game_object());
  const std::size_t end = activation_kids_.size();
  struct Pop {
    std::vector<GameObject*>& kids;
    std::size_t first;
    ~Pop() { kids.resize(first); }
  } pop{activation_kids_, first};
  // A child whose own flag is off was already inactive with everything below it, so this change
  // doesn't affect it.
  for (std::size_t i = first; i < end; ++i)
    if (GameObject* child = activation_kids_[i]; child->active_self()) DeactivateTree(child);
}

void Engine::EnableBehaviour(Behaviour* b) {
  if (b->enable_called_) return;
  // The flag and the registrations precede the hook: if OnEnable disables the behaviour again,
  // DisableBehaviour finds the flag set and the slots to empty.
  b->enable_called_ = true;
  for (int l = 0; l < 3; ++l)
    if ((b->hooks() & LIST_HOOK[l]) && b->list_index_[l] < 0) {
      b->list_index_[l] = static_cast<int>(lists_[l].size());
      // A behaviour that has not had Start enters with false and is passed over until RunStarts
      // updates the entry; one enabled again later enters with true and runs without a second
      // Start.
      lists_[l].push_back({b, b->started_});
    }
  if (!b->started_ && b->start_index_ < 0) {
    b->start_index_ = static_cast<int>(pending_start_.size());
    pending_start_.push_back(b);
  }
  Guarded("OnEnable", b, [&] { b->OnEnable(); });
}

void Engine::DisableBehaviour(Behaviour* b) {
  if (!b->enable_called_) return;
  b->enable_called_ = false;
  for (int l = 0; l < 3; ++l)
    if (b->list_index_[l] >= 0) {
      // Emptied rather than erased, since erasing would shift later entries away from their stored
      // list_index_ and disturb a RunListOf in progress.
      lists_[l][static_cast<std::size_t>(b->list_index_[l])] = {nullptr, false};
      b->list_index_[l] = -1;
      lists_dirty_ = true;
    }
  if (b->start_index_ >= 0) {
    pending_start_[static_cast<std::size_t>(b->start_index_)] = nullptr;
    b->start_index_ = -1;
  }
  Guarded("OnDisable", b, [&] { b->OnDisable(); });
}

void Engine::RunStarts() {
  // Behaviours enabled during a Start get theirs in the same pass.
  for (std::size_t i = 0; i < pending_start_.size(); ++i) {
    Behaviour* b = pending_start_[i];
    if (!b) continue;
    pending_start_[i] = nullptr;
    b->start_index_ = -1;
    if (b->started_ || !b->is_active_and_enabled()) continue;
    // Set before Start runs, so a behaviour that disables and re-enables itself inside Start is
    // not queued again.
    b->started_ = true;
    for (int l = 0; l < 3; ++l)
      if (b->list_index_[l] >= 0) lists_[l][static_cast<std::size_t>(b->list_index_[l])].started = true;
    Guarded("Start", b, [&] { b->Start(); });
  }
  // Each slot is null by now and no start_index_ points into the queue, so clearing it leaves no
  // stale index.
  pending_start_.clear();
}

namespace {
using enum Engine::ListId;

template <int Which, class List>
void RunListOf(List& list) {
  // The length is fixed up front: entries appended by a hook wait for the next pass.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    // By index and by value: a hook may add to the list (reallocating it) or empty a slot.
    const auto entry = list[i];
    // Emptied slots carry false too, so this one test also rules out a null behaviour.
    if (!entry.started) continue;
    Behaviour* b = entry.behaviour;
    constexpr const char* HOOK = Which == UpdateList ? "Update" : Which == FixedList ? "FixedUpdate" : "LateUpdate";
    Guarded(HOOK, b, [b] {
      if constexpr (Which == UpdateList)
        b->Update();
      else if constexpr (Which == FixedList)
        b->FixedUpdate();
      else
        b->LateUpdate();
    });
  }
}
}  // namespace

void Engine::RunList(int which) {
  switch (which) {
    case UpdateList: RunListOf<UpdateList>(lists_[UpdateList]); break;
    case FixedList: RunListOf<FixedList>(lists_[FixedList]); break;
    default: RunListOf<LateList>(lists_[LateList]); break;
  }
}

// Closes gaps while keeping order: [A, empty, C] becomes [A, C] and C's index drops from 2 to 1.
// Must not run while RunListOf walks a list, as entries would shift under it.
void Engine::CompactLists() {
  if (!lists_dirty_) return;
  lists_dirty_ = false;
  for (int l = 0; l < 3; ++l) {
    auto& list = lists_[l];
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r)
      if (Behaviour* b = list[r].behaviour) {
        b->list_index_[l] = static_cast<int>(w);
        list[w++] = list[r];
      }
    list.resize(w);
  }
}

// Lists each parent before its descendants; DestroyNow relies on this when it frees in reverse.
static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* c : go->transform()->children()) CollectSubtree(c->game_object(), out);
}

void Engine::DestroyNow(GameObject* go) {
  // Delivers OnDisable across the tree before the first OnDestroy and takes its behaviours off the
  // per-frame lists.
  if (go->active_in_hierarchy()) DeactivateTree(go);
  std::vector<GameObject*> subtree;
  CollectSubtree(go, subtree);
  // OnDestroy runs for the whole subtree before anything in it is freed below, so a hook can still
  // reach its parent or children.
  for (GameObject* o : subtree) {
    o->destroy_pending_ = true;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->destroy_pending_ = true;
      if (auto* b = AsBehaviour(c)) {
        routines_->StopAll(b);
        if (b->start_index_ >= 0) {
          pending_start_[static_cast<std::size_t>(b->start_index_)] = nullptr;
          b->start_index_ = -1;
        }
        if (b->awoken_) Guarded("OnDestroy", b, [&] { b->OnDestroy(); });
        routines_->StopAll(b);  // OnDestroy may have started one
      }
    }
  }
  if (go->transform_->parent_)
    go->transform_->DetachFromParent();
  else
    RemoveRoot(go);
  // Free children before parents; swap-remove keeps the table dense.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    std::size_t idx = o->index_;
    std::unique_ptr<GameObject> dead = std::move(objects_[idx]);
    // With five objects and idx 1, slot 4 moves into slot 1 and its index_ becomes 1, then the
    // tail is popped. When the dead object is last, there is nothing to move.
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->index_ = idx;
    }
    objects_.pop_back();
    if (activating_ > 0) freed_while_activating_.push_back(o);
    // The children were freed earlier in this loop, so these pointers dangle and are dropped
    // before the parent's destructor runs.
    dead->transform_->children_.clear();
    dead.reset();
  }
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->game_object();
  if (auto* b = AsBehaviour(c)) {
    // Runs first so that OnDisable precedes OnDestroy and no per-frame list or start queue keeps a
    // pointer to the component.
    DisableBehaviour(b);
    routines_->StopAll(b);
    if (b->awoken_) Guarded("OnDestroy", b, [&] { b->OnDestroy(); });
    routines_->StopAll(b);
  }
  auto& v = go->components_;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      // Frees the component, so c is invalid from here on. Erasing keeps the others in order,
      // which is the order ActivateTree delivers hooks in.
      v.erase(it);
      break;
    }
}

void Engine::ProcessDestroys() {
  // OnDestroy may destroy more: loop until nothing is pending.
  // Entries inside a subtree freed earlier in the loop read as null through their handle.
  for (std::size_t i = 0; i < pending_destroy_.size(); ++i) {
    Object* obj = pending_destroy_[i]->object;
    if (!obj) continue;
    if (obj->kind() == Object::Kind::GameObject) {
      DestroyNow(static_cast<GameObject*>(obj));
    } else if (obj->kind() != Object::Kind::Plain) {
      DestroyComponentNow(static_cast<Component*>(obj));
    }
  }
  pending_destroy_.clear();
}

void Engine::DestroySceneObjects() {
  // A copy, because DestroyNow removes each root from roots_ while this loop runs.
  std::vector<GameObject*> roots = roots_;
  for (GameObject* go : roots)
    if (!go->persistent_) DestroyNow(go);
}

// --- frame loop ------------------------------------------------------------------------------------

void Engine::ForEachModule(void (EngineModule::*hook)()) {
  // By index: a hook may add a module (a first physics body made by a click), which grows the list.
  for (std::size_t i = 0; i < modules_.size(); ++i) (modules_[i].get()->*hook)();
}

void Engine::CallOnActiveBehaviours(const char* hook, const std::function<void(Behaviour&)>& call) {
  std::vector<std::shared_ptr<ObjectHandle>> targets;
  // Filled in reverse so that the first root is popped first; children are pushed the same way,
  // which gives tree order without recursion.
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (!go->active_in_hierarchy()) continue;
    for (auto& c : go->components())
      if (auto* b = AsBehaviour(c.get()); b && b->is_active_and_enabled()) targets.push_back(b->handle());
    const auto& kids = go->transform()->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->game_object());
  }
  // Calls start only after the walk is complete, so hooks can't disturb it. A behaviour destroyed
  // by an earlier call reads as null here; one merely disabled since then still gets the call.
  for (auto& h : targets)
    if (auto* b = static_cast<Behaviour*>(h->object)) Guarded(hook, b, [&] { call(*b); });
}

}  // namespace engine
