#pragma once
#include <cstdint>
#include "engine/core/Behaviour.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace game {

/// Screen fade on "Canvas/Size/Fade" of the mode machine, played by its animator ("anim_num").
class Fade : public engine::Behaviour {
 public:
  enum FADE_TYPE : std::int32_t { NONE = 0, FADE_IN = 1, FADE_OUT = 2, FADE_OUTIN = 3 };
  void OnEnable() override;
  void ChangeEnd(bool flg) { is_end_ = flg; }
  bool IsEnd() const { return is_end_; }
  /// Called by the fade animation when it ends.
  void EndAnim();

  FADE_TYPE mode_ = NONE;
  bool is_debug_ = false;

  static void Describe(engine::TypeBuilder<Fade>& b);

 private:
  bool is_end_ = false;
  engine::Ref<engine::Image> fade_;
  engine::Ref<engine::Animator> animator_;
};

}  // namespace game
