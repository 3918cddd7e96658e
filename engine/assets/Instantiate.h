#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"

namespace engine {

/// The most objects and components one build (a template with everything it nests, or a scene)
/// may make; a larger build fails naming the file and the chain of templates.
inline constexpr std::size_t MAX_OBJECTS_PER_BUILD = 50000;
inline constexpr std::size_t MAX_COMPONENTS_PER_BUILD = 200000;

/// Builds a template's object tree under `parent` (or as a scene root). Every object exists, with
/// its fields set and references resolved, before any Awake runs. On bad data nothing is left
/// behind: the error is logged (file, object path, field) and the result is null.
Ref<GameObject> Instantiate(const Template& t, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
/// As above but throws LoadError instead of logging.
GameObject* InstantiateOrThrow(const Template& t, Transform* parent = nullptr);

/// Copies an object tree: serialised fields only; references that point inside the copied tree
/// are remapped to the copies, others are kept. Without a parent the copy keeps the original's
/// world pose.
Ref<GameObject> Instantiate(const GameObject& original, Transform* parent = nullptr);
Ref<GameObject> Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);

/// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  const GameObject& go = *component.game_object();
  auto copy = Instantiate(go, parent);
  if (!copy) return nullptr;
  auto mine = go.GetComponents<T>();
  auto theirs = copy->GetComponents<T>();
  for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
    if (mine[i] == &component) return theirs[i];
  return nullptr;
}

/// Builds scene roots from a JSON array of nodes. Throws LoadError (nothing is left behind).
std::vector<GameObject*> BuildSceneObjects(const Json& objects, const std::string& file);

}  // namespace engine
