#pragma once
#include "engine/core/CoroutineCompat.h"
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

struct Collision;
class Collider;

/// A component with an enabled flag and the lifecycle hooks the engine calls.
///
/// Order: Awake (once, when the object is first active), OnEnable (each time it becomes active and
/// enabled), Start (once, before the first Update or FixedUpdate), then Update / LateUpdate each
/// frame and FixedUpdate each fixed step; OnDisable when it stops being active and enabled;
/// OnDestroy (only after Awake) when it is destroyed. Routines started here end when the object is
/// deactivated or destroyed.
class Behaviour : public Component {
 public:
  enum Hook : unsigned {
    UpdateHook = 1u << 0,
    FixedUpdateHook = 1u << 1,
    LateUpdateHook = 1u << 2,
  };

  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  /// Enabled and on an object active in the hierarchy.
  bool is_active_and_enabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}

  /// Runs the routine's first step now, then resumes it as its waits complete.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  bool started() const { return started_; }

 protected:
  Behaviour() { kind_ = Kind::Behaviour; }

 private:
  friend class Engine;
  friend class GameObject;
  bool enabled_ = true;
  bool started_ = false;
  bool enable_called_ = false;  // OnEnable delivered and not yet matched by OnDisable
  friend class RoutineScheduler;
  int list_index_[3] = {-1, -1, -1};
  int start_index_ = -1;
  int routine_count_ = 0;
};

/// `c` as a Behaviour, or null (the engine's own test, without a dynamic_cast).
inline Behaviour* AsBehaviour(Component* c) {
  return c && c->kind() == Object::Kind::Behaviour ? static_cast<Behaviour*>(c) : nullptr;
}

/// Computes which per-frame hooks T overrides, so that only those are put on the engine's lists.
template <class T>
constexpr unsigned DetectHooks() {
  unsigned h = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) h |= Behaviour::UpdateHook;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) h |= Behaviour::FixedUpdateHook;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) h |= Behaviour::LateUpdateHook;
  }
  return h;
}

}  // namespace engine
