#pragma once
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;

/// Advances the enabled animators of active objects once per frame (OnAnimate: after Update and
/// the routines, before LateUpdate), in the order they were enabled. Animators join on OnEnable and
/// leave on OnDisable; one enabled while the system runs starts with the next frame.
class AnimatorSystem final : public EngineModule {
 public:
  void Add(Animator* a);
  void Remove(Animator* a);
  void OnAnimate() override;
  std::size_t size() const;

 private:
  std::vector<Ref<Animator>> animators_;  // null slots are removed after each pass
  bool running_ = false;
};

}  // namespace engine
