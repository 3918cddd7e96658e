#include "game/combat/ProjectileController.h"

#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/ArrowController.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/CombatNames.h"
#include "game/combat/Hittable.h"
#include "game/combat/RockController.h"
#include "game/combat/BulletHits.h"
#include "game/combat/RunSummary.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace {
constexpr float kKnockImpulse = 700.0f;
constexpr float kRockBurstForce = 500.0f;
constexpr float kRockBurstRadius = 360.0f;

void Knock(engine::GameObject* go, Vector3 direction) {
  if (auto* rb = go->GetComponent<engine::Rigidbody>()) {
    rb->set_isKinematic(false);
    rb->AddForce(direction * kKnockImpulse, engine::ForceMode::Impulse);
  }
}

// `dammy` is the intact rock "Rot/Dammy" of a rock object: hide it, stop the flight, burst the
// fragments out from "Rot" and leave the rock on the stage (out of a thrower's hand).
void BreakRock(engine::GameObject* dammy, Transform* stage) {
  dammy->SetActive(false);
  Transform* rot = dammy->transform()->parent();
  Transform* root = rot ? rot->parent() : nullptr;
  if (!root) return;
  if (auto* rock = root->GetComponent<RockController>()) rock->set_enabled(false);
  if (Transform* debris = root->Find(names::kRockDebris)) {
    debris->gameObject()->SetActive(true);
    for (Transform* piece : debris->children()) {
      piece->gameObject()->set_tag("Untagged");
      if (auto* rb = piece->GetComponent<engine::Rigidbody>()) {
        rb->set_isKinematic(false);
        rb->AddExplosionForce(kRockBurstForce, rot->position(), kRockBurstRadius);
      }
    }
  }
  root->SetParent(stage, true);
}
}  // namespace

void ProjectileController::Describe(engine::TypeBuilder<ProjectileController>& b) {
  b.Field("speed", &ProjectileController::speed).Field("rocketExplosion", &ProjectileController::rocketExplosion);
}

void ProjectileController::Init(float distance_) {
  shoot_ = true;
  start_shoot_pos_ = transform()->position();
  parabola_factor_ = engine::Mathf::Clamp(2.0f * distance_ / 300.0f, 0.0f, 2.0f);
  need_time_ = speed > 0.0f ? distance_ / speed : 0.0f;
  audio_source_manager_ = AudioSourceManager::Find();
}

void ProjectileController::FixedUpdate() {
  if (!shoot_) return;
  elapsed_ += engine::Time::fixedDeltaTime();
  // A zero flight time (fired at the muzzle itself) leaves the arc flat.
  const float arc = need_time_ > 0.0f ? std::sin(elapsed_ * engine::Mathf::PI / need_time_) : 0.0f;
  transform()->set_position(start_shoot_pos_ + transform()->forward() * speed * elapsed_ +
                            Vector3::up() * parabola_factor_ * arc);
}

void ProjectileController::OnCollisionEnter(const engine::Collision& c) {
  if (hit_) return;
  engine::GameObject* struck = c.gameObject.get();
  if (!struck) return;
  hit_ = true;
  if (RunSummary* summary = RunSummary::Of()) summary->RecordHit(*struck);
  if (engine::Engine* e = engine::Engine::Current()) BulletHits::Of(*e).Report(*struck);
  Impact(struck);
}

void ProjectileController::Impact(engine::GameObject* struck) {
  const Vector3 here = transform()->position();
  const Vector3 direction = HitDirection(here, struck->transform()->position());

  DispatchHit(*struck, HitInfo{direction, false});
  if (struck->CompareTag("Tree")) Knock(struck, direction);
  if (struck->CompareTag("Arrow")) {
    if (Transform* p = struck->transform()->parent())
      if (auto* arrow = p->GetComponent<ArrowController>()) arrow->set_enabled(false);
    Knock(struck, direction);
  }
  if (struck->CompareTag("Rock")) BreakRock(struck, active_stage_.get());

  if (rocketExplosion)
    if (auto effect = engine::Instantiate(*rocketExplosion, active_stage_.get()))
      effect->transform()->set_position(here);
  if (audio_source_manager_) audio_source_manager_->PlaySE("Hit");
  // The physics step delivers a contact to the bullet and then to the struck body, and skips the
  // second side once the first is doomed: the bullet goes in this frame's Update, after every
  // contact of the step has been delivered, so a small enemy still sees the bullet that killed it.
  shoot_ = false;
  destroy_ = true;
}

void ProjectileController::Update() {
  if (destroy_) engine::Destroy(gameObject());
}

}  // namespace game
