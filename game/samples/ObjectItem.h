#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/samples/StringUtil.h"

namespace KestrelSample {

/// A reference to an element below a screen's object, found by child path on first use.
///
/// The look-up is made once: a path that finds nothing (or an object without a T) leaves the
/// reference empty for good, so a broken layout costs one search, not one per frame. `instance`
/// is a weak handle: it reads null once the element is destroyed. T is the Transform, the
/// GameObject, or a component type (the UI rectangle included).
template <class T>
class ObjectItem {
 public:
  ObjectItem() = default;
  explicit ObjectItem(std::string item_path) : path(std::move(item_path)) {}

  /// The element at `path` below `transform` (`transform` itself for a blank path), or null.
  T* Get(engine::Transform* transform) {
    if (searched || instance) return instance.get();
    searched = true;
    engine::Transform* t = transform;
    if (t && !StringUtil::IsNullOrEmptyOrWhiteSpace(path)) t = t->Find(path);
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, engine::Transform>) {
      instance = t;
    } else if constexpr (std::is_same_v<T, engine::GameObject>) {
      instance = t->game_object();
    } else {
      instance = t->game_object()->template GetComponent<T>();
    }
    return instance.get();
  }

  std::string path;
  engine::Ref<T> instance;
  bool searched = false;
};

}  // namespace KestrelSample
