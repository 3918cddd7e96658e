/*
 * Gives a new finger the smallest free id: with 0 and 2 held, it gets 1.
 */
#include "TouchIds.h"

namespace app {

int TouchIds::Find(std::int64_t finger, bool create) {
  if (auto it = ids_.find(finger); it != ids_.end()) return it->second;
  if (!create) return -1;
  int id = 0;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [f, p] : ids_) taken = taken || p == id;
    if (!taken) break;
  }
  ids_[finger] = id;
  return id;
}

}  // namespace app
