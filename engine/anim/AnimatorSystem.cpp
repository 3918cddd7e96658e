/*
 * Keeps a list of enabled animators and advances each by the frame's delta time. The running_ flag
 * makes changes during a pass harmless to its indices: Add appends beyond the range being walked
 * and Remove only empties slots, which are erased when the pass ends.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

void AnimatorSystem::Add(Animator* a) { animators_.emplace_back(a); }

void AnimatorSystem::Remove(Animator* a) {
  for (auto& r : animators_)
    if (r.get() == a) r.reset();
  // Erasing during a pass would shift later animators down, so the loop would skip one and could
  // index past the end.
  if (!running_) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

std::size_t AnimatorSystem::size() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return static_cast<bool>(r); }));
}

void AnimatorSystem::OnAnimate() {
  running_ = true;
  // Event handlers may enable, disable or destroy animators: walk the slots present now by index.
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!IsAlive(a) || !a->is_active_and_enabled()) continue;
    a->Advance(static_cast<float>(a->game_object()->engine()->time().delta_time));
  }
  running_ = false;
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace engine
