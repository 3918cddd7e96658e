/*
 * Supplies the steps that a concrete enemy calls from its own start-up, frame and death code.
 * Binding stores the stage and player that the look helpers read: one of them eases the look point
 * toward a bullet or the player, and the head is then turned to that point. A body without a head,
 * look point or eyes simply does less.
 */
#include "game/combat/EnemyBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/CombatNames.h"

namespace game {

using engine::Transform;
using engine::Vector3;

void EnemyBase::BindReports(const StageBinding& b) {
  SetStageController(b.stage);
  SetPlayer(b.player);
  AddDamage = StageCall(b.stage, &StageContract::AddDamage);
  CheckClear = StageCall(b.stage, &StageContract::CheckClear);
  Failed = StageCall(b.stage, &StageContract::Failed);
  StartHitStop = StageCall(b.stage, &StageContract::StartHitStop);
}

void EnemyBase::InitCommon() {
  init_ = true;
  audio_source_manager_ = AudioSourceManager::Find();
  speed_factor_ = engine::Random::Range(0.8f, 2.0f);
  look_point_ = transform()->Find(names::LOOK_POINT);
  body_mesh_ = transform()->Find(names::BODY_MESH);
}

void EnemyBase::VaryEyes() {
  eyes_.clear();
  if (!head_) return;
  for (Transform* c : head_->children()) {
    if (!c->CompareTag("Eye")) continue;
    eyes_.push_back(c);
    // Both draws adjust the eye's current values, so a second call would vary eyes that are
    // already varied.
    c->set_local_scale(c->local_scale() * engine::Random::Range(0.8f, 1.2f));
    Vector3 p = c->local_position();
    p.y += engine::Random::Range(-0.0004f, 0.0004f);
    c->set_local_position(p);
  }
}

void EnemyBase::BlinkEyes() {
  for (const auto& eye : eyes_)
    if (eye)
      if (auto* a = eye->GetComponent<engine::Animator>()) a->SetTrigger("Damage");
}

// With the enemy at z 40, a bullet counts up to z 70, and there is no lower limit. True is
// returned even without a look point.
bool EnemyBase::WatchBullet() {
  Transform* bullet = stage_controller_ ? stage_controller_->GetNewerBullet() : nullptr;
  if (!bullet || !(bullet->position().z <= transform()->position().z + BULLET_WATCH_RANGE)) return false;
  if (look_point_) look_point_->set_position(Vector3::Lerp(look_point_->position(), bullet->position(), 0.2f));
  TurnHead();
  return true;
}

void EnemyBase::EaseLookToPlayer() {
  if (player_ && look_point_)
    look_point_->set_position(Vector3::Lerp(look_point_->position(), player_->position(), 0.05f));
}

void EnemyBase::TurnHead() {
  if (head_ && look_point_) head_->LookAt(*look_point_);
}

void EnemyBase::GreyStep(engine::Material& m, engine::Color from, float shine_from, float t) {
  m.SetColor(names::COLOR, engine::Color::Lerp(from, GREY, t));
  m.SetFloat(names::SHINE_INTENSITY, engine::Mathf::Lerp(shine_from, 0.0f, t));
}

Transform* EnemyBase::Stage() const { return stage_controller_ ? stage_controller_->GetActiveStage() : nullptr; }

engine::Routine EnemyBase::AddDamageCol() {
  for (;;) {
    // Death is checked again after each wait, so a dead enemy's loop only idles.
    if (!dead_ && transform()->position().z < STOP_Z) {
      AddDamage();
      co_await engine::WaitForSeconds(CLOSE_ATTACK_INTERVAL);
    } else {
      co_await engine::WaitForNextFrame{};
    }
  }
}

}  // namespace game
