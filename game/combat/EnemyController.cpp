/*
 * Runs a giant from a few flags that the hit handlers set and the frame methods read. A hit
 * staggers it, drops it or kills it; Update later clears the stagger or fall and restores the
 * parts, while death is final. Walking, the rock wait and facing are gated by the same flags, and
 * throw_ready_ links the wait to the animation clip that picks up and throws the rock. Cut limbs
 * change the walk and can end throwing for good.
 */
#include "game/combat/EnemyController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/BodySettle.h"
#include "game/combat/CombatNames.h"
#include "game/combat/DestroyBodyParts.h"
#include "game/combat/PartsController.h"
#include "game/combat/RockController.h"
#include "game/combat/RunSummary.h"
#include "game/combat/ShadowAnimationEventFunction.h"

namespace game {

using engine::Transform;
using engine::Vector3;

namespace {
constexpr float ROCK_AREA_RANGE = 50.0f;  // distance to the rock area's centre that counts as inside
constexpr float THROW_WAIT = 4.0f;        // seconds in the rock area before each throw
// Seconds since the latest hit, not the first, because every counted body hit restarts the timer.
constexpr float STAGGER_TIME = 1.5f;
constexpr float FALL_TIME = 3.0f;

// The first active descendant of `t` tagged `tag`, depth first.
Transform* FindTagged(Transform* t, const char* tag) {
  // An inactive child is skipped with its whole subtree, and `t` itself is not tested.
  for (Transform* c : t->children()) {
    if (!c->game_object()->active_in_hierarchy()) continue;
    if (c->CompareTag(tag)) return c;
    if (Transform* f = FindTagged(c, tag)) return f;
  }
  return nullptr;
}
}  // namespace

// Exposes the part references and the throwing choice by name; the other links are bound by the
// stage or looked up in Init.
void EnemyController::Describe(engine::TypeBuilder<EnemyController>& b) {
  b.Field("head_", &EnemyController::head_)
      .Field("parts_upper_", &EnemyController::parts_upper_)
      .Field("parts_under_", &EnemyController::parts_under_)
      .Field("parts_main_spine_", &EnemyController::parts_main_spine_)
      .Field("parts_head_", &EnemyController::parts_head_)
      .Field("throw_", &EnemyController::throw_);
}

void EnemyController::BindToStage(const StageBinding& b) {
  BindReports(b);
  SetRockArea(b.rock_area);
  TriggerOnHeadShot = b.TriggerOnHeadShot;
  // Init comes last because it starts the close-attack loop, which calls the AddDamage report
  // bound above.
  Init();
}

BotAim EnemyController::AimForBot(const std::function<bool(const Transform*)>& in_sight) const {
  Transform* aim = FindTagged(transform(), "Head");
  // The upper body is not tested for sight, so it is returned even when hidden; the aim is null if
  // neither tag is found.
  if (aim && !in_sight(aim)) aim = FindTagged(transform(), "UpperBody");
  return BotAim{aim, 0.5f, -5.0f};
}

void EnemyController::Init() {
  InitCommon();
  // A tall giant dies on the third body hit and a middle one on the second. Any other tag leaves
  // the limit at 0, so the first body hit kills.
  if (CompareTag("TallEnemy"))
    damage_dead_ = 3;
  else if (CompareTag("MiddleEnemy"))
    damage_dead_ = 2;
  broken_parts_ = transform()->Find("BrokenParts");
  VaryEyes();

  // Connects one body part to this giant. The callbacks hold a Ref and look it up on each call, so
  // a part that outlives the giant does nothing, and its GetDead answers true. They are set before
  // the part's own Init runs.
  auto wire = [this](Transform* t, std::function<void()> PartsController::*slot, void (EnemyController::*handler)()) {
    if (!t) return;
    auto* part = t->GetComponent<PartsController>();
    if (!part) return;
    engine::Ref<EnemyController> self = this;
    part->*slot = [self, handler] {
      if (EnemyController* e = self.get()) (e->*handler)();
    };
    part->DestroyBodyParts = [self](const std::string& n, Vector3 f) {
      if (EnemyController* e = self.get()) e->DestroyBodyParts(n, f);
    };
    part->GetDead = [self] {
      EnemyController* e = self.get();
      return !e || e->GetDead();
    };
    part->Init();
  };
  for (const auto& p : parts_upper_) wire(p.get(), &PartsController::DamageUpper, &EnemyController::DamageUpper);
  for (const auto& p : parts_under_) wire(p.get(), &PartsController::DamageUnder, &EnemyController::DamageUnder);
  wire(parts_main_spine_.get(), &PartsController::DamageMainSpine, &EnemyController::DamageMainSpine);
  wire(parts_head_.get(), &PartsController::HeadShot, &EnemyController::HeadShot);

  ChangeAnimation(true);
  StartCoroutine(AddDamageCol());
}

engine::Animator* EnemyController::ShadowAnimator() const {
  Transform* shadow = transform()->Find("Shadow");
  return shadow ? shadow->GetComponent<engine::Animator>() : nullptr;
}

void EnemyController::ChangeAnimation(bool init) {
  engine::Animator* anim = ShadowAnimator();
  if (!anim) return;
  if (init) {
    // A thrower takes walk 0 without drawing a number, so the count of random draws depends on
    // throw_. The pace of 0.8 to 2 gives an animation speed of 0.56 to 1.4.
    walk_number_ = throw_ ? 0 : engine::Random::RangeInclusive(0, 4);
    anim->SetInteger("WalkType", walk_number_);
    anim->SetFloat("Speed", speed_factor_ * 0.7f);
    return;
  }
  const char* state = nullptr;
  // Losing both legs must be tested first, or one of the single-leg states would win.
  if (lost_left_leg_ && lost_right_leg_)
    state = "Crawl";
  else if (lost_right_leg_)
    state = "LostRightLeg";
  else if (lost_left_leg_)
    state = "LostLeftLeg";
  if (!state) return;
  // DestroyBodyParts calls this for any name, so the trigger is skipped when the state is already
  // playing.
  if (!anim->GetCurrentAnimatorStateInfo(0).IsName(state)) anim->SetTrigger(state);
}

void EnemyController::ChangeEyeSize() { BlinkEyes(); }

// ---- walking, facing, the rock cycle ----

void EnemyController::FixedUpdate() {
  if (!init_ || dead_ || down_) return;
  // A stagger skips only the rock check, so a staggered giant keeps walking; a fallen one does not
  // move.
  if (!damaged_ && CheckRockAreaInner()) return;
  MoveForward();
}

void EnemyController::MoveForward() {
  if (throw_ && throw_ready_) return;
  // Tested before the step, so the last step may end slightly below the limit. Pace 2 covers 6
  // units per second.
  if (transform()->position().z <= STOP_Z) return;
  transform()->set_position(transform()->position() +
                            transform()->forward() * (speed_factor_ * 3.0f * engine::Time::fixed_delta_time()));
}

// True holds the giant in place while it waits. Once the throw is ready this answers false, and
// MoveForward does the holding instead. A hit does not clear the waited time: after 3 s of waiting
// and a stagger, 1 s more inside the area starts the throw.
bool EnemyController::CheckRockAreaInner() {
  if (!throw_ || throw_ready_ || !rock_area_) return false;
  if (Vector3::Distance(transform()->position(), rock_area_->position()) >= ROCK_AREA_RANGE) return false;
  elapsed_throw_ += engine::Time::fixed_delta_time();
  if (elapsed_throw_ >= THROW_WAIT) {
    throw_ready_ = true;
    elapsed_throw_ = 0.0f;
    // The clip's event receiver gets its controller before the trigger starts the clip that needs
    // it.
    if (Transform* shadow = transform()->Find("Shadow"))
      if (auto* ev = shadow->GetComponent<ShadowAnimationEventFunction>()) ev->SetEnemyController(this);
    if (engine::Animator* anim = ShadowAnimator()) anim->SetTrigger("ThrowRock");
  }
  return true;
}

void EnemyController::LateUpdate() {
  if (!init_ || dead_ || damaged_ || down_ || !look_point_) return;
  Transform* self = transform();
  if (WatchBullet()) return;
  EaseLookToPlayer();
  // A thrower faces the rock area until its throw is ready, then turns to the player.
  Transform* target = (throw_ && !throw_ready_ && rock_area_) ? rock_area_.get() : player_.get();
  if (target) {
    Vector3 dir = target->position() - self->position();
    // Dropping the height keeps the body upright. The length check then avoids normalizing a
    // near-zero vector when the target is directly above or below.
    dir.y = 0.0f;
    dir = dir.magnitude() < 0.00001f ? Vector3::zero() : dir.normalized();
    if (dir.magnitude() > 0.0f) {
      Vector3 f = Vector3::Slerp(self->forward(), dir, 0.1f);
      if (f.magnitude() > 0.00001f) self->set_forward(f);
    }
  }
  TurnHead();
}

void EnemyController::PickUpRock() {
  // A hit clears throw_ready_, so a clip event that still arrives afterwards creates no rock.
  if (!throw_ready_) return;
  Transform* tmpl = transform()->Find(ROCK_PATH);
  if (!tmpl || !tmpl->parent() || !tmpl->parent()->parent()) return;
  Transform* hand = tmpl->parent()->parent();
  engine::Ref<engine::GameObject> rock = engine::Instantiate(*tmpl->game_object());
  if (!rock) return;
  // Keeps the copy's local values under the hand; the next line then puts it at the template's
  // world position.
  rock->transform()->SetParent(hand, false);
  rock->transform()->set_position(tmpl->position());
  rock->SetActive(true);
  rock_ = rock->transform();
  if (auto* rc = rock->GetComponent<RockController>()) rc->AddDamage = AddDamage;
}

void EnemyController::ThrowRock() {
  if (!throw_ready_) return;
  // Cleared even if no rock is held, so the wait in the rock area can begin again.
  throw_ready_ = false;
  if (Transform* rock = rock_.get(); rock && rock->CompareTag("Rock")) {
    rock->SetParent(Stage(), true);
    // Reparenting keeps the world transform, so the scale is set afterwards to give the flying
    // rock a fixed local size.
    rock->set_local_scale(Vector3{0.6f, 0.6f, 0.6f});
    // Without a player the rock is aimed at the world origin.
    Vector3 target = Vector3::zero();
    if (player_) {
      Transform* tp = player_->Find(names::THROW_POINT);
      target = tp ? tp->position() : player_->position();
    }
    if (auto* rc = rock->GetComponent<RockController>()) rc->Init(target);
  }
  rock_ = nullptr;
}

// Breaks the rock in the hand, if there is one: it moves to the stage, its controller is disabled,
// and the intact model gives way to untagged pieces that physics now moves. Clearing rock_ makes a
// second call harmless, as when a lethal body hit reaches here from both BeginBodyHit and Dead.
void EnemyController::DestroyRock() {
  Transform* rock = rock_.get();
  if (!rock) return;
  rock->SetParent(Stage(), true);
  if (auto* rc = rock->GetComponent<RockController>()) rc->set_enabled(false);
  if (Transform* d = rock->Find(names::ROCK_INTACT)) d->game_object()->SetActive(false);
  if (Transform* debris = rock->Find(names::ROCK_DEBRIS)) {
    debris->game_object()->SetActive(true);
    for (Transform* piece : debris->children()) {
      piece->game_object()->set_tag("Untagged");
      if (auto* rb = piece->GetComponent<engine::Rigidbody>()) rb->set_is_kinematic(false);
    }
  }
  rock_ = nullptr;
}

// ---- hits, death, recovery ----

bool EnemyController::BeginBodyHit(bool& state) {
  // `state` refers to damaged_ or down_, chosen by the caller: upper hits stagger, the others
  // knock down. The rock is lost even if the hit is not lethal.
  if (dead_) return false;
  ChangeEyeSize();
  StartHitStop();
  state = true;
  elapsed_ = 0.0f;
  ++damage_cnt_;
  throw_ready_ = false;
  DestroyRock();
  return true;
}

void EnemyController::Limp(Transform* part) {
  if (!part) return;
  if (auto* p = part->GetComponent<PartsController>()) p->ActivateRagdoll();
}

void EnemyController::Limp(const std::vector<engine::Ref<Transform>>& parts) {
  for (const auto& p : parts) Limp(p.get());
}

void EnemyController::LimpAll() {
  Limp(parts_upper_);
  Limp(parts_under_);
  Limp(parts_main_spine_.get());
  Limp(parts_head_.get());
}

void EnemyController::DamageUpper() {
  if (!BeginBodyHit(damaged_)) return;
  // A survivable hit limps only the upper parts and head, so the legs keep carrying the giant; a
  // lethal one adds the rest.
  if (damage_cnt_ >= damage_dead_) {
    Dead();
    Limp(parts_under_);
    Limp(parts_main_spine_.get());
  }
  Limp(parts_upper_);
  Limp(parts_head_.get());
}

void EnemyController::DamageUnder() {
  if (!BeginBodyHit(down_)) return;
  if (damage_cnt_ >= damage_dead_) Dead();
  LimpAll();
}

void EnemyController::DamageMainSpine() {
  if (!BeginBodyHit(down_)) return;
  if (damage_cnt_ >= damage_dead_) Dead();
  LimpAll();
}

void EnemyController::HeadShot() {
  // Bypasses the hit count, but shares the death check so that one giant reports at most one head
  // shot. Dead runs first, so CheckClear is called before TriggerOnHeadShot.
  if (dead_) return;
  ChangeEyeSize();
  StartHitStop();
  Dead();
  LimpAll();
  TriggerOnHeadShot();
  if (audio_source_manager_) audio_source_manager_->PlaySE("HeadShot");
}

// Callers check dead_ first, so this runs once. The flag and the tag are both set before
// CheckClear, so the stage already finds this enemy dead when it looks.
void EnemyController::Dead() {
  dead_ = true;
  throw_ready_ = false;
  DestroyRock();
  StartCoroutine(GrayOut(body_mesh_));
  // The dead body comes to rest and then stops blocking shots at whoever stands behind it.
  StartCoroutine(BodySettle::Settle(engine::Ref<Transform>(transform()->Find(names::SKELETON))));
  game_object()->set_tag("Dead");
  CheckClear();
  static constexpr const char* DEATHS[] = {"TallDeath1", "TallDeath2", "TallDeath3"};
  const int i = engine::Random::Range(0, 3);
  if (audio_source_manager_) audio_source_manager_->PlaySE(DEATHS[i]);
}

// Fades a body or a cut-off copy to grey. The first child's two skin materials supply the starting
// colours for every piece, so with fewer than two there is no fade at all.
engine::Routine EnemyController::GrayOut(engine::Ref<Transform> mesh_) {
  if (!mesh_ || mesh_->child_count() == 0) co_return;
  auto* first = mesh_->GetChild(0)->GetComponent<engine::Renderer>();
  if (!first || first->material_count() < 2) co_return;
  std::vector<engine::Material*> m0 = first->materials();
  const engine::Color c1 = m0[0]->GetColor(names::COLOR), c2 = m0[1]->GetColor(names::COLOR);
  const float s1 = m0[0]->GetFloat(names::SHINE_INTENSITY), s2 = m0[1]->GetFloat(names::SHINE_INTENSITY);
  // What a piece wears over its skin (hair, hat, mouth, its cut surfaces) fades with it, each
  // from its own colours.
  struct Worn {
    engine::Material* material;
    engine::Color color;
    float shine;
  };
  std::vector<std::vector<Worn>> worn;
  for (Transform* child : mesh_->children()) {
    // Adds an entry even for a child that wears nothing, so that positions in `worn` match child
    // positions.
    std::vector<Worn>& w = worn.emplace_back();
    for (Transform* part : child->children())
      for (auto* r : part->game_object()->GetComponentsInChildren<engine::Renderer>(true))
        for (engine::Material* m : r->materials())
          w.push_back({m, m->GetColor(names::COLOR), m->GetFloat(names::SHINE_INTENSITY)});
  }
  // Counted in whole steps so that float rounding cannot add an eleventh.
  for (int step = 1;; ++step) {
    // The mesh may be destroyed during the wait, so the reference is checked again on each step.
    if (!mesh_) co_return;
    // Step 3 gives t 0.3 and step 10 gives 1. The first step is immediate, so ten steps need nine
    // waits, about 0.18 s.
    const float t = engine::Mathf::Clamp01(static_cast<float>(step) * (1.0f / GREY_STEPS));
    std::size_t index = 0;
    for (Transform* child : mesh_->children()) {
      // Counted before hidden pieces are skipped, otherwise later pieces would fade from another
      // piece's colours.
      const std::size_t i = index++;
      if (!child->game_object()->active_self()) continue;
      if (i < worn.size())
        for (const Worn& w : worn[i]) GreyStep(*w.material, w.color, w.shine, t);
      auto* r = child->GetComponent<engine::Renderer>();
      if (!r || r->material_count() < 2) continue;
      std::vector<engine::Material*> m = r->materials();
      GreyStep(*m[0], c1, s1, t);
      GreyStep(*m[1], c2, s2, t);
    }
    if (step >= GREY_STEPS) co_return;
    co_await engine::WaitForSeconds(GREY_STEP_SECONDS);
  }
}

void EnemyController::Update() {
  if (!init_ || dead_ || !(damaged_ || down_)) return;
  elapsed_ += engine::Time::delta_time();
  // A fall outranks a stagger: with both flags set, the giant waits the full 3 s.
  if (elapsed_ <= (down_ ? FALL_TIME : STAGGER_TIME)) return;
  elapsed_ = 0.0f;
  damaged_ = false;
  down_ = false;
  // The root is moved while the parts are still limp, before Recover is called on them.
  SetEnemyRecoveryPosition();
  auto recover = [](Transform* t) {
    if (t)
      if (auto* p = t->GetComponent<PartsController>()) p->Recover();
  };
  for (const auto& p : parts_upper_) recover(p.get());
  for (const auto& p : parts_under_) recover(p.get());
  recover(parts_main_spine_.get());
}

void EnemyController::SetEnemyRecoveryPosition() {
  Transform* spine = parts_main_spine_.get();
  if (!spine) return;
  spine_pos_ = spine->position();
  // Puts the root on the ground below the spine, so the giant gets up where it fell. Moving the
  // root carries the spine along, so its saved position is written back: a spine at (2, 1, 30)
  // puts the root at (2, 0, 30) and stays where it was.
  transform()->set_position(Vector3{spine_pos_.x, 0.0f, spine_pos_.z});
  spine->set_position(spine_pos_);
}

// ---- limbs ----

void EnemyController::DestroyBodyParts(const std::string& parts_name_, Vector3 force_) {
  if (const LimbRow* row = FindLimb(parts_name_)) {
    switch (row->flag) {
      case LimbFlag::LostLeftLeg: lost_left_leg_ = true; break;
      case LimbFlag::LostRightLeg: lost_right_leg_ = true; break;
      case LimbFlag::LostRightArm: lost_right_arm_ = true; break;
      case LimbFlag::None: break;
    }
    if (body_mesh_)
      for (std::string_view piece : row->hidden)
        if (!piece.empty())
          if (Transform* t = body_mesh_->Find(piece)) t->game_object()->SetActive(false);
    if (row->bone == "spine.005")
      for (const auto& eye : eyes_)
        if (eye) eye->game_object()->SetActive(false);
    // Released once: a released copy is a child of the stage and no longer found here.
    if (Transform* copy = broken_parts_ ? broken_parts_->Find(row->copy) : nullptr) {
      copy->game_object()->SetActive(true);
      if (row->bone != "spine.005")
        if (RunSummary* summary = RunSummary::Of()) summary->RecordLimbCut();
      // Looked up through broken_parts_, so it has to happen before the copy moves to the stage
      // below.
      if (Transform* pushed = broken_parts_->Find(row->push_path))
        if (auto* rb = pushed->GetComponent<engine::Rigidbody>()) {
          rb->AddForce(force_, engine::ForceMode::Impulse);
          BodySettle::LimitRise(*rb);
        }
      StartCoroutine(GrayOut(engine::Ref<Transform>(copy->Find(names::BODY_MESH))));
      StartCoroutine(BodySettle::Settle(engine::Ref<Transform>(copy->Find(names::SKELETON))));
      copy->SetParent(Stage(), true);
    }
  }
  // Nothing here sets throw_ again, so the loss is permanent. One missing leg still allows
  // throwing; a missing right arm does not.
  if ((lost_left_leg_ && lost_right_leg_) || lost_right_arm_) throw_ = false;
  ChangeAnimation(false);
}

}  // namespace game
