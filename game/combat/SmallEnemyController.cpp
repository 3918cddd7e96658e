/*
 * Runs a small enemy from its binding to its death. Init connects the collision parts to this
 * controller, picks the animation and readies an archer's first arrow. After that FixedUpdate
 * moves a walker, LateUpdate turns the enemy towards the player, and Update times an archer's
 * shots, with ShootArrow and SpawnNextArrow alternating. A deadly contact on a part starts
 * DeadSmallEnemy, whose dead_ flag stops all three per-frame methods.
 */
#include "game/combat/SmallEnemyController.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/combat/ArrowController.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/BodySettle.h"
#include "game/combat/CombatNames.h"
#include "game/combat/SmallEnemyPartsController.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace {
// The WalkType that not_crawl_ rules out; DeadSmallEnemy delays dead_ by a frame for it.
constexpr int CRAWL_WALK_TYPE = 5;
}  // namespace

void SmallEnemyController::Describe(engine::TypeBuilder<SmallEnemyController>& b) {
  b.Field("head_", &SmallEnemyController::head_)
      .Field("collision_parts_", &SmallEnemyController::collision_parts_)
      .Field("bow_", &SmallEnemyController::bow_)
      .Field("arrow_pref_", &SmallEnemyController::arrow_pref_)
      .Field("use_bow_", &SmallEnemyController::use_bow_)
      .Field("not_crawl_", &SmallEnemyController::not_crawl_)
      .Message("SpawnNextArrow", &SmallEnemyController::SpawnNextArrow);
}

void SmallEnemyController::BindToStage(const StageBinding& b) {
  BindReports(b);
  Init();
}

BotAim SmallEnemyController::AimForBot(const std::function<bool(const Transform*)>&) const {
  return BotAim{transform()->Find("Body"), 0.45f, use_bow_ ? -15.0f : 0.0f};
}

void SmallEnemyController::Init() {
  InitCommon();
  ChangeEyeSize();
  engine::Ref<SmallEnemyController> self(this);
  for (const auto& part : collision_parts_) {
    if (!part) continue;
    if (auto* p = part->GetComponent<SmallEnemyPartsController>()) {
      // The parts hold a Ref instead of a plain pointer, so a part that outlives its enemy reports
      // dead and its kill call does nothing.
      p->GetDead = [self] { return !self || self->GetDead(); };
      p->DeadSmallEnemy = [self] {
        if (self) self->StartCoroutine(self->DeadSmallEnemy());
      };
    }
  }
  if (auto* animator = GetComponent<engine::Animator>()) {
    animator->SetInteger("WalkType",
                         not_crawl_ ? engine::Random::RangeInclusive(0, 4) : engine::Random::RangeInclusive(0, 5));
    animator->SetFloat("Speed", speed_factor_ * 0.7f);
  }
  if (use_bow_) {
    if (bow_) bow_->game_object()->SetActive(true);
    // No "Shoot" animation has played yet to raise the event, so the first arrow is nocked here;
    // otherwise arrow_ready_ would stay false and Update would not fire.
    SpawnNextArrow();
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("ArrowIdle");
  }
  StartCoroutine(AddDamageCol());
}

void SmallEnemyController::ChangeEyeSize() { VaryEyes(); }

void SmallEnemyController::FixedUpdate() {
  if (!init_ || dead_ || use_bow_) return;
  // The limit is tested before the step, so the last step may end slightly beyond STOP_Z. A
  // speed_factor_ of 1 means 3 units per second.
  if (transform()->position().z > STOP_Z)
    transform()->set_position(transform()->position() +
                              transform()->forward() * speed_factor_ * 3.0f * engine::Time::fixed_delta_time());
}

void SmallEnemyController::LateUpdate() {
  if (!init_ || dead_) return;
  // While WatchBullet returns true, the turn towards the player is skipped for that frame.
  if (WatchBullet()) return;
  if (!player_) return;
  EaseLookToPlayer();
  // An archer faces the throw point at once, height included. A walker ignores height and turns
  // only a hundredth of the way per frame, so it curves towards the player, since FixedUpdate
  // moves it along its forward.
  if (use_bow_) {
    Transform* throw_point = player_->Find(names::THROW_POINT);
    const Vector3 target = throw_point ? throw_point->position() : player_->position();
    const Vector3 d = target - transform()->position();
    if (d.magnitude() > 0.00001f) transform()->set_forward(d.normalized());
  } else {
    Vector3 d = player_->position() - transform()->position();
    d.y = 0.0f;
    if (d.magnitude() > 0.00001f)
      transform()->set_forward(Vector3::Slerp(transform()->forward(), d.normalized(), 0.01f));
  }
  TurnHead();
}

void SmallEnemyController::Update() {
  // The clock runs only while an arrow is nocked, so the 3 to 6 seconds drawn in SpawnNextArrow
  // start at the nocking, not at the previous shot.
  if (!init_ || dead_ || !use_bow_ || !arrow_ready_) return;
  elapsed_arrow_ += engine::Time::delta_time();
  if (elapsed_arrow_ > shoot_interval_) {
    arrow_ready_ = false;
    elapsed_arrow_ = 0.0f;
    ShootArrow();
  }
}

void SmallEnemyController::ShootArrow() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Shoot");
  // The arrow on the bow is only hidden, for SpawnNextArrow to show again; the one that flies is a
  // separate instance under the stage.
  if (bow_)
    if (Transform* nocked = bow_->Find("Arrow")) nocked->game_object()->SetActive(false);
  if (!arrow_pref_) return;
  engine::Ref<engine::GameObject> arrow = engine::Instantiate(*arrow_pref_, Stage());
  if (!arrow) return;
  arrow->transform()->set_local_scale(Vector3(5.0f, 5.0f, 5.0f));
  if (Transform* from = transform()->Find("ArrowGeneratePosition")) arrow->transform()->set_position(from->position());
  if (auto* flight = arrow->GetComponent<ArrowController>()) {
    Transform* throw_point = player_ ? player_->Find(names::THROW_POINT) : nullptr;
    // The aim falls back from the throw point to the player's own position, and to the world
    // origin without a player.
    const Vector3 target = throw_point ? throw_point->position() : (player_ ? player_->position() : Vector3::zero());
    flight->Init(target);
    flight->AddDamage = AddDamage;
  }
}

void SmallEnemyController::SpawnNextArrow() {
  arrow_ready_ = true;
  shoot_interval_ = engine::Random::Range(3.0f, 6.0f);
  if (bow_)
    if (Transform* nocked = bow_->Find("Arrow")) nocked->game_object()->SetActive(true);
}

engine::Routine SmallEnemyController::DeadSmallEnemy() {
  if (dead_ || dying_) co_return;
  dying_ = true;
  auto* animator = GetComponent<engine::Animator>();
  // A crawler's parts still accept a push until the next frame, because AddForceThisParts refuses
  // one as soon as GetDead is true. Other enemies, and one without an animator, count as dead at
  // once.
  if (!animator || animator->GetInteger("WalkType") != CRAWL_WALK_TYPE) dead_ = true;
  BlinkEyes();
  StartHitStop();
  co_await engine::WaitForNextFrame{};

  dead_ = true;
  if (animator) animator->set_enabled(false);
  // Without the animator the bodies fall as physics.
  for (const auto& part : collision_parts_)
    if (part)
      if (auto* rb = part->GetComponent<engine::Rigidbody>()) {
        rb->set_is_kinematic(false);
        rb->set_use_gravity(true);
      }
  if (body_mesh_) StartCoroutine(GrayOut(body_mesh_.get()));
  // The fallen body comes to rest and then no longer stops shots at whoever is behind it.
  StartCoroutine(BodySettle::Settle(engine::Ref<Transform>(transform())));
  // The tag has to be set before CheckClear, which clears the stage only if every enemy is tagged
  // "Dead"; in the other order the last kill would not count.
  game_object()->set_tag("Dead");
  CheckClear();
  static const char* const DEATHS[] = {"SmallDeath1", "SmallDeath2", "SmallDeath3"};
  if (audio_source_manager_) audio_source_manager_->PlaySE(DEATHS[engine::Random::Range(0, 3)]);
}

engine::Routine SmallEnemyController::GrayOut(Transform* mesh_) {
  struct Start {
    engine::Material* material;
    engine::Color color;
    float intensity;
  };
  // The starting values are kept so that each step is given the original colour and shine with the
  // overall progress t, not the result of the step before.
  std::vector<Start> starts;
  for (auto* r : mesh_->game_object()->GetComponentsInChildren<engine::Renderer>(true))
    if (engine::Material* m = r->material())
      starts.push_back({m, m->GetColor(names::COLOR), m->GetFloat(names::SHINE_INTENSITY)});
  engine::Ref<engine::Transform> mesh(mesh_);
  for (float t = 0.0f; t < 1.0f;) {
    t += 1.0f / GREY_STEPS;
    // The mesh can be destroyed during a wait, so this is tested before the stored raw material
    // pointers are used again.
    if (!mesh) co_return;
    for (const Start& s : starts) GreyStep(*s.material, s.color, s.intensity, t);
    co_await engine::WaitForSeconds(GREY_STEP_SECONDS);
  }
}

}  // namespace game
