/*
 * Remembers launched arrows and rocks in two lists of weak handles and lists those in flight below
 * a given root. Launches go through Add; each query first prunes its list, then filters and sorts
 * what is left, so a query changes the stored list too.
 */
#include "game/combat/InFlight.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/combat/ArrowController.h"
#include "game/combat/RockController.h"

namespace game {

namespace {

template <class T>
void AddOnce(std::vector<engine::Ref<T>>& list, T* c) {
  // A thing launched again may still be listed; a second entry would make it appear twice in the
  // results.
  for (const auto& r : list)
    if (r.get() == c) return;
  list.emplace_back(c);
}

// The sibling indices from `root` down to `t`: comparing them orders objects depth first.
std::vector<int> TreePath(const engine::Transform* t, const engine::Transform& root) {
  // Indices are collected upward and then reversed: child 0 of the root's child 2 gives {2, 0},
  // which sorts after {2} and before {3}. The root itself gives an empty path.
  std::vector<int> path;
  for (; t && t != &root; t = t->parent()) path.push_back(t->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

template <class T>
std::vector<T*> Flying(std::vector<engine::Ref<T>>& list, const engine::Transform& root) {
  // Removal is final: whatever has stopped shooting needs another Add to be listed again.
  std::erase_if(list, [](const engine::Ref<T>& r) {
    T* c = r.get();
    return !c || c->destroy_pending() || !c->shooting();
  });
  std::vector<std::pair<std::vector<int>, T*>> found;
  for (const auto& r : list) {
    T* c = r.get();
    // These are skipped but stay in the list, since they may be enabled later or lie below another
    // root.
    if (!c->enabled() || !c->game_object()->active_in_hierarchy() || !c->transform()->IsChildOf(root)) continue;
    found.emplace_back(TreePath(c->transform(), root), c);
  }
  // One object holds at most one of each, so no two paths are equal.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T*> out;
  out.reserve(found.size());
  for (auto& f : found) out.push_back(f.second);
  return out;
}

}  // namespace

InFlight& InFlight::Of(engine::Engine& engine) { return engine.GetOrAddModule<InFlight>(); }

void InFlight::Add(ArrowController* arrow) { AddOnce(arrows_, arrow); }
void InFlight::Add(RockController* rock) { AddOnce(rocks_, rock); }

std::vector<ArrowController*> InFlight::Arrows(const engine::Transform& root) { return Flying(arrows_, root); }
std::vector<RockController*> InFlight::Rocks(const engine::Transform& root) { return Flying(rocks_, root); }

}  // namespace game
