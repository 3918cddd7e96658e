/*
 * Plays a screen fade when its object is activated with mode_ already set; the animation's EndAnim
 * message then clears the mode and hides the object.
 */
#include "game/shell/Fade.h"

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

using engine::Transform;

void Fade::Describe(engine::TypeBuilder<Fade>& b) {
  b.Field("mode_", &Fade::mode_).Field("is_debug_", &Fade::is_debug_).Message("EndAnim", &Fade::EndAnim);
}

void Fade::OnEnable() {
  if (!fade_) {
    if (Transform* p = transform()->Find("Panel")) fade_ = p->GetComponent<engine::Image>();
    animator_ = GetComponent<engine::Animator>();
    // The first enable only looks up the parts and hides the object again; a later activation
    // plays the fade.
    game_object()->SetActive(false);
    return;
  }
  if (mode_ != NONE) {
    if (animator_) animator_->SetInteger("anim_num", mode_);
    is_end_ = false;
  }
}

void Fade::EndAnim() {
  mode_ = NONE;
  if (animator_) animator_->SetInteger("anim_num", 0);
  is_end_ = true;
  game_object()->SetActive(false);
}

}  // namespace game
