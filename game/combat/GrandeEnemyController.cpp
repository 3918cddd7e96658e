/*
 * Gives a background figure some variety and makes its head follow the player. Awake sets a random
 * animation speed; Init looks up the child transforms by name, varies the eyes and draws the speed
 * again. LateUpdate does nothing until Init has run and both a head and a player are set.
 */
#include "game/combat/GrandeEnemyController.h"

#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/combat/CombatNames.h"

namespace game {

using engine::Transform;

void GrandeEnemyController::Describe(engine::TypeBuilder<GrandeEnemyController>& b) {
  b.Field("player_", &GrandeEnemyController::player_);
}

void GrandeEnemyController::SetStageController(engine::InterfaceRef<StageContract> s) { stage_controller_ = s; }

void GrandeEnemyController::SetRandomSpeed() {
  if (auto* anim = GetComponentInChildren<engine::Animator>(true))
    anim->SetFloat("Speed", engine::Random::Range(0.8f, 1.2f));
}

void GrandeEnemyController::Awake() { SetRandomSpeed(); }

void GrandeEnemyController::Init() {
  init_ = true;
  look_point_ = transform()->Find(names::LOOK_POINT);
  body_mesh_ = transform()->Find(names::BODY_MESH);
  head_ = transform()->Find(HEAD_PATH);
  eyes_.clear();
  if (head_) {
    for (Transform* c : head_->children()) {
      if (c->name() != "eye") continue;
      eyes_.push_back(c);
      // One factor per eye scales its three axes alike. It multiplies the current scale, so a
      // second Init would compound it: 1.2 twice gives 1.44.
      c->set_local_scale(c->local_scale() * engine::Random::Range(0.8f, 1.2f));
      engine::Vector3 p = c->local_position();
      p.y += engine::Random::Range(-0.0005f, 0.0005f);
      c->set_local_position(p);
    }
  }
  SetRandomSpeed();
}

void GrandeEnemyController::LateUpdate() {
  if (!init_ || !head_ || !player_) return;
  head_->LookAt(*player_);
}

}  // namespace game
