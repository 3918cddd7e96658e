#pragma once
#include <cstdint>
#include <unordered_map>

namespace app {

/// Numbers the fingers on a touch screen with the pointer router's small ids: a finger that goes
/// down takes the smallest id no other finger holds and keeps it until it lifts.
class TouchIds {
 public:
  /// The id of `finger`; a new one when `create` (a finger going down), else -1 for a finger
  /// that is not down.
  int Find(std::int64_t finger, bool create);
  /// The finger lifted: its id is free again.
  void Release(std::int64_t finger) { ids_.erase(finger); }
  /// Every finger forgotten (the platform lost them all: their lifts will never arrive).
  void Clear() { ids_.clear(); }

 private:
  std::unordered_map<std::int64_t, int> ids_;  // platform's finger id -> pointer id
};

}  // namespace app
