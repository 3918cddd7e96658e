#pragma once
#include <memory>

namespace engine {

/// The liveness of a plain (non-scene) object, for callbacks that may run after it is gone: SDK
/// callbacks, work queued for a later frame, subscriptions to something that outlives it. The
/// object holds a `Lifetime` member; what it hands out holds a `WeakOwner` made from it (or is
/// wrapped by `WeakOwner::Bind`) and does nothing once the member is destroyed.
///
/// A copy of an owner is a different owner: copying or assigning a `Lifetime` gives a fresh one,
/// so callbacks bound to the original never reach the copy. Main thread only.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>()) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() = default;

  /// Ends every callback bound so far, as if the owner had died, and starts a new lifetime.
  void Renew() { token_ = std::make_shared<char>(); }

 private:
  friend class WeakOwner;
  std::shared_ptr<char> token_;
};

}  // namespace engine
