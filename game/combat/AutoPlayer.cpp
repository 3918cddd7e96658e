#include "game/combat/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/combat/ArrowController.h"
#include "game/combat/BarrelAction.h"
#include "game/combat/CombatNames.h"
#include "game/combat/EnemyController.h"
#include "game/combat/InFlight.h"
#include "game/combat/PartsController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/RockController.h"
#include "game/combat/StageEnemy.h"

namespace game {

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Uniform and normal draws computed here rather than by std::uniform_real_distribution and
// std::normal_distribution (Marsaglia's polar method), whose outputs differ between standard
// libraries: the same seed gives the same aim natively and in the web build.
float Uniform01(std::mt19937_64& rng) { return static_cast<float>(static_cast<double>(rng() >> 11) * 0x1.0p-53); }
std::pair<float, float> NormalPair(std::mt19937_64& rng, float sigma) {
  auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1.0p-53 * 2.0 - 1.0; };
  for (;;) {
    const double u = uniform();
    const double v = uniform();
    const double s = u * u + v * v;
    if (s <= 0.0 || s >= 1.0) continue;
    const double m = std::sqrt(-2.0 * std::log(s) / s);
    return {static_cast<float>(u * m * sigma), static_cast<float>(v * m * sigma)};
  }
}
constexpr float BULLET_SPEED = 90.0f;      // what the bot has learnt of the gun
constexpr float DRAG_DEGREES = 120.0f;     // a full-screen drag turns the player this far
constexpr float AIM_LIMIT = 58.0f;         // targets beyond the player's turn limit are skipped
constexpr float MAX_STEP_PIXELS = 90.0f;   // finger speed per frame
constexpr float MIN_REACTION_TIME = 0.4f;  // projectiles closer to their hit than this are let go
constexpr int GIVE_UP_FRAMES = 240;

// What limits a bot that plays as a person: a human reaction time, a slower finger, an aim that
// is off by a little angle as well as by part of the target's size, and a pause to look again
// after each shot.
struct HumanLimits {
  float reaction, reaction_spread;  // seconds from noticing a new target to acting on it
  float recover, recover_spread;    // seconds from a release to the next press
  float step_pixels;                // finger speed per frame
  float angle_error;                // degrees, one standard deviation
  float size_error;                 // share of the target's radius, one standard deviation
  float min_reaction_time;          // projectiles closer to their hit than this are let go
  float correction;                 // share of the aim error left after a shot at the same target
  float tolerance;                  // how far off (times the careful tolerance) it fires
  bool waits_zoom_out;              // presses again only once the view has zoomed out
  bool knows_props;                 // sets off barrels and shoots limbs
};
constexpr HumanLimits PERSON_LIMITS{0.25f, 0.05f, 0.35f, 0.1f, 45.0f, 0.3f, 0.3f, 0.8f, 0.7f, 1.0f, false, true};
// A first-time player: one shot in about 2.5 s (recovery, the zoom-out it waits for, the press
// and a slow drag), an aim about three times as crude, and no correction between shots.
constexpr HumanLimits NOVICE_LIMITS{0.45f, 0.1f, 1.65f, 0.3f, 28.0f, 0.9f, 0.6f, 1.2f, 1.0f, 1.6f, true, false};
constexpr int PERSON_BLIND_SHOT_FRAMES = 40;  // aimed at a hidden enemy this long: fire at the cover

// Barrels: a barrel's shock wave reaches this far (its sphere's radius, less a margin for where
// an enemy's body is), and a person sets one off about this often when enemies stand beside it.
constexpr float SHOCK_REACH = 6.5f;
constexpr float BARREL_CHANCE = 0.6f;
// The limbs a person shoots at when a giant's head is out of reach, in order of preference.
constexpr const char* LIMB_BONES[] = {"thigh.L", "thigh.R", "shin.L", "shin.R", "upper_arm.R", "upper_arm.L"};
constexpr float LIMB_RADIUS = 0.45f;

float SignedAngle(float a) { return a > 180.0f ? a - 360.0f : a; }

// Where a person would aim at `t`: the middle of its collider, else its origin.
Vector3 AimCentre(const Transform* t) {
  if (auto* c = t->GetComponent<engine::Collider>()) return t->TransformPoint(c->center());
  return t->position();
}

// Whether the view from `eye` to `t` is clear of everything but `owner` (the enemy or the
// projectile that `t` belongs to).
bool InSight(Vector3 eye, const Transform* t, const Transform* owner) {
  const Vector3 p = AimCentre(t);
  const Vector3 d = p - eye;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(eye, d.normalized(), hit, d.magnitude() + 2.0f)) return true;
  const Transform* h = hit.collider ? hit.collider->transform() : hit.transform.get();
  return h && (h == owner || h->IsChildOf(*owner));
}

bool BarrelLive(const Transform* t) {
  auto* b = t ? t->GetComponent<BarrelAction>() : nullptr;
  return b && b->enabled() && !b->exploded() && t->game_object()->active_in_hierarchy();
}

bool EnemyAlive(Transform* e) {
  if (!e || !e->game_object()->active_in_hierarchy() || e->CompareTag("Dead")) return false;
  auto* enemy = e->GetComponent<StageEnemy>();
  return enemy && !enemy->GetDead();
}
// The first limb of a living giant, in order of preference, that `usable` accepts: a part still
// on the body (a cut limb's part is switched off with everything below it).
Transform* FindLimb(Transform* giant, const std::function<bool(const Transform*)>& usable) {
  const std::vector<PartsController*> parts = giant->game_object()->GetComponentsInChildren<PartsController>();
  for (const char* bone : LIMB_BONES)
    for (auto* part : parts)
      if (part->name() == bone && part->game_object()->active_in_hierarchy() && !part->ragdoll_active() &&
          usable(part->transform()))
        return part->transform();
  return nullptr;
}

const HumanLimits& LimitsOf(AutoPlayer::Profile p) {
  return p == AutoPlayer::Profile::Novice ? NOVICE_LIMITS : PERSON_LIMITS;
}
}  // namespace

std::optional<AutoPlayer::Profile> AutoPlayer::ParseProfile(std::string_view word) {
  if (word == "perfect") return Profile::Perfect;
  if (word == "person") return Profile::Person;
  if (word == "novice") return Profile::Novice;
  return std::nullopt;
}

AutoPlayer::AutoPlayer(engine::Engine& engine, std::uint64_t seed, Profile profile)
    : engine_(engine), rng_(seed ^ 0x5EEDB07ull), profile_(profile) {}

bool AutoPlayer::OnScreen(const Transform* t) const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || !t) return false;
  const Vector3 v = cam->WorldToViewportPoint(AimCentre(t));
  return v.z > 0.0f && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
}

StageContract* AutoPlayer::FindStage() const {
  engine::GameObject* view = engine::GameObject::Find(names::GAME_VIEW);
  Transform* sc = view ? view->transform()->Find(names::STAGE_CONTROLLER) : nullptr;
  return sc ? sc->GetComponent<StageContract>() : nullptr;
}

bool AutoPlayer::TargetAlive() const {
  Transform* t = target_.t.get();
  if (!t || !t->game_object()->active_in_hierarchy()) return false;
  if (t->GetComponent<BarrelAction>()) return BarrelLive(t);
  if (Transform* p = t->parent()) {
    if (auto* arrow = p->GetComponent<ArrowController>()) return arrow->enabled() && arrow->shooting();
  }
  for (Transform* a = t; a; a = a->parent()) {
    if (auto* rock = a->GetComponent<RockController>()) return rock->enabled() && rock->shooting();
    if (a->GetComponent<StageEnemy>()) return EnemyAlive(a);
  }
  return false;
}

bool AutoPlayer::Pending(const Transform* t) const { return shot_frames_left_ > 0 && shot_at_.get() == t; }

bool AutoPlayer::ChooseTarget(StageContract& stage) {
  Transform* root = stage.GetActiveStage();
  Transform* player = stage.GetActivePlayer();
  if (!root || !player) return false;
  engine::Camera* cam = engine::Camera::main();
  const Vector3 eye = cam ? cam->transform()->position() : player->position() + Vector3(0.0f, 1.0f, 0.0f);
  auto reachable = [&](Vector3 p) {
    Vector3 d = p - eye;
    if (d.magnitude() < 1.0f) return false;
    d = d.normalized();
    const float yaw = std::atan2(d.x, d.z) * engine::Mathf::RAD2DEG;
    const float pitch = -std::asin(engine::Mathf::Clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::RAD2DEG;
    return std::fabs(yaw) < AIM_LIMIT && std::fabs(pitch) < AIM_LIMIT;
  };

  const bool person = human();
  const HumanLimits& limits = LimitsOf(profile_);
  const float min_reaction = person ? limits.min_reaction_time : MIN_REACTION_TIME;
  // A person sees only what the screen shows; the perfect bot sees through the scene.
  auto seen = [&](const Transform* t, const Transform* owner) {
    return (!person || OnScreen(t)) && InSight(eye, t, owner);
  };
  Transform* best = nullptr;
  float best_score = 1e30f, best_radius = 0.5f;
  for (auto* arrow : InFlight::Of(engine_).Arrows(*root)) {
    if (!arrow->enabled() || !arrow->shooting() || arrow->transform()->child_count() == 0) continue;
    const float left = arrow->remaining_time();
    Transform* body = arrow->transform()->GetChild(0);
    if (left < min_reaction || !reachable(body->position()) || Pending(body)) continue;
    if (!seen(body, arrow->transform())) continue;
    if (left < best_score) best = body, best_score = left, best_radius = 0.35f;
  }
  for (auto* rock : InFlight::Of(engine_).Rocks(*root)) {
    if (!rock->enabled() || !rock->shooting()) continue;
    Transform* dammy = rock->transform()->Find(names::ROCK_INTACT);
    if (!dammy || !dammy->game_object()->active_in_hierarchy()) continue;
    const float left = rock->speed > 0 ? Vector3::Distance(rock->transform()->position(), eye) / rock->speed : 0.0f;
    if (left < min_reaction || !reachable(dammy->position()) || Pending(dammy)) continue;
    if (!seen(dammy, rock->transform())) continue;
    if (left < best_score) best = dammy, best_score = left, best_radius = 0.6f;
  }
  if (!best && person && limits.knows_props) {
    best = ChooseBarrel([&](const Transform* t) { return reachable(AimCentre(t)) && !Pending(t) && seen(t, t); });
    if (best) best_radius = 0.6f;
  }
  Transform* hidden = nullptr;  // the nearest enemy a person knows of but cannot see now
  float hidden_score = 1e30f, hidden_radius = 0.5f;
  if (!best) {
    for (const auto& ref : stage.GetEnemies()) {
      Transform* e = ref.get();
      if (!EnemyAlive(e)) continue;
      const BotAim how =
          e->GetComponent<StageEnemy>()->AimForBot([&](const Transform* t) { return InSight(eye, t, e); });
      Transform* aim = how.point;
      float radius = how.radius;
      const float score = e->position().z + how.priority;
      if (!aim) aim = e;
      if (person && limits.knows_props && e->GetComponent<EnemyController>()) {
        // A giant whose head cannot be had (behind cover, or beyond the turn limit) is brought
        // down by its legs, else disarmed. A head that is only off the screen is looked up to.
        const bool head_ok = aim->CompareTag("Head") && reachable(AimCentre(aim)) && InSight(eye, aim, e);
        if (!head_ok)
          if (Transform* limb =
                  FindLimb(e, [&](const Transform* t) { return reachable(AimCentre(t)) && !Pending(t) && seen(t, e); }))
            aim = limb, radius = LIMB_RADIUS;
      }
      if (!reachable(aim->position()) || Pending(aim)) continue;
      if (!seen(aim, e)) {
        if (person && score < hidden_score) hidden = aim, hidden_score = score, hidden_radius = radius;
        continue;
      }
      if (score < best_score) best = aim, best_score = score, best_radius = radius;
    }
  }
  blind_ = false;
  if (!best && hidden) {
    // Nothing in view: turn toward where the nearest enemy was last seen.
    best = hidden, best_radius = hidden_radius, blind_ = true;
  }
  if (!best) return false;
  if (best != target_.t.get()) {
    target_ = Target{};
    target_.t = best;
    target_.radius = best_radius;
    velocity_ = Vector3::zero();
    error_left_ = 1.0f;
    if (person) {
      const float react = limits.reaction + NormalPair(rng_, limits.reaction_spread).first;
      wait_frames_ = std::max(wait_frames_, static_cast<int>(std::max(0.1f, react) * 60.0f));
      lead_ = 0.7f + 0.3f * Uniform01(rng_);
    } else {
      lead_ = 1.0f;
    }
    DrawAimError();
  }
  return true;
}

Transform* AutoPlayer::ChooseBarrel(const std::function<bool(const Transform*)>& usable) {
  StageContract* stage = FindStage();
  if (!stage) return nullptr;
  // Enemies a barrel's shock wave would reach now.
  auto beside = [stage](const Transform* barrel) {
    int n = 0;
    for (const auto& ref : stage->GetEnemies()) {
      Transform* e = ref.get();
      if (!EnemyAlive(e)) continue;
      Vector3 d = e->position() - barrel->position();
      d.y = 0.0f;
      if (d.magnitude() < SHOCK_REACH) ++n;
    }
    return n;
  };
  auto declined = [this](const Transform* t) {
    for (const auto& r : barrels_declined_)
      if (r.get() == t) return true;
    return false;
  };
  // The barrel already decided on stays the pick while it is still worth it.
  if (Transform* t = target_.t.get(); t && t->GetComponent<BarrelAction>())
    if (BarrelLive(t) && beside(t) > 0 && usable(t)) return t;
  for (const auto& ref : barrels_) {
    Transform* b = ref.get();
    if (!BarrelLive(b) || declined(b) || beside(b) == 0 || !usable(b)) continue;
    if (Uniform01(rng_) < BARREL_CHANCE) return b;
    barrels_declined_.push_back(b);
  }
  return nullptr;
}

void AutoPlayer::DrawAimError() {
  const auto [ex, ey] = NormalPair(rng_, 1.0f);
  aim_error_ = Vector2(ex, ey);
}

float AutoPlayer::ErrorSpread(float dist) const {
  // Even the perfect bot's aim is a little off: up to about a third of the target's size.
  if (!human()) return target_.radius * 0.35f;
  // A finger's error is an angle on the screen, so it shrinks in metres as the target nears.
  const HumanLimits& limits = LimitsOf(profile_);
  return error_left_ *
         (target_.radius * limits.size_error + dist * std::tan(limits.angle_error * engine::Mathf::DEG2RAD));
}

Vector3 AutoPlayer::AimPoint(Vector3 from) {
  Transform* t = target_.t.get();
  const Vector3 p = AimCentre(t);
  if (target_.has_last) {
    const float dt = engine::Time::delta_time();
    if (dt > 0.0f) velocity_ = velocity_ * 0.5f + ((p - target_.last) / dt) * 0.5f;
  }
  target_.last = p;
  target_.has_last = true;
  Vector3 aim = p;
  for (int i = 0; i < 2; ++i) aim = p + velocity_ * (lead_ * Vector3::Distance(from, aim) / BULLET_SPEED);
  const float spread = ErrorSpread(Vector3::Distance(from, aim));
  return aim + Vector3(aim_error_.x * spread, aim_error_.y * spread, 0.0f);
}

void AutoPlayer::Press(Vector2 at) {
  finger_ = at;
  down_ = true;
  engine::InputState::Of(engine_).QueuePointerEvent(engine::PointerEventKind::Down, at);
}

void AutoPlayer::MoveTo(Vector2 at) {
  finger_ = at;
  engine::InputState::Of(engine_).QueuePointerEvent(engine::PointerEventKind::Move, at);
}

void AutoPlayer::Release() {
  down_ = false;
  engine::InputState::Of(engine_).QueuePointerEvent(engine::PointerEventKind::Up, finger_);
}

void AutoPlayer::BeforeFrame() {
  StageContract* stage = FindStage();
  Transform* player = stage ? stage->GetActivePlayer() : nullptr;
  auto* pc = player ? player->GetComponent<PlayerController>() : nullptr;
  if (!pc || stage->GetClear() || stage->GetFailed() || stage_root_.get() != stage->GetActiveStage()) {
    if (down_) Release();
    phase_ = Phase::Idle;
    target_ = Target{};
    if (stage_root_.get() != (stage ? stage->GetActiveStage() : nullptr)) {
      stage_root_ = stage ? stage->GetActiveStage() : nullptr;
      barrels_.clear();
      barrels_declined_.clear();
      if (Transform* root = stage_root_.get(); root && LimitsOf(profile_).knows_props && human())
        for (auto* b : root->game_object()->GetComponentsInChildren<BarrelAction>()) barrels_.push_back(b->transform());
    }
    return;
  }
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  ++frames_in_phase_;
  if (shot_frames_left_ > 0) --shot_frames_left_;

  const bool person = human();
  const HumanLimits& limits = LimitsOf(profile_);
  if (phase_ == Phase::Released) {
    if (frames_in_phase_ >= 2) phase_ = Phase::Idle;
    if (person && frames_in_phase_ == 1) {
      const float recover = limits.recover + NormalPair(rng_, limits.recover_spread).first;
      wait_frames_ = static_cast<int>(std::max(0.1f, recover) * 60.0f);
    }
    return;
  }
  // While aiming at a hidden enemy a person keeps looking for something in view.
  if (phase_ == Phase::Idle || !TargetAlive() || Pending(target_.t.get()) || blind_) {
    if (!ChooseTarget(*stage)) return;  // nothing to shoot: keep still (a held finger stays down)
  }
  if (wait_frames_ > 0) {
    // Still taking in what was seen: the finger rests (held or lifted) where it is.
    --wait_frames_;
    return;
  }

  const Vector3 eye = cam->transform()->position();
  const Vector3 to = AimPoint(eye) - eye;
  if (to.magnitude() < 0.5f) return;
  const Vector3 d = to.normalized();
  const float yaw = std::atan2(d.x, d.z) * engine::Mathf::RAD2DEG;
  const float pitch = -std::asin(engine::Mathf::Clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::RAD2DEG;
  const Vector3 e = player->local_euler_angles();
  const float dyaw = yaw - SignedAngle(e.y), dpitch = pitch - SignedAngle(e.x);
  Vector2 need(dyaw / DRAG_DEGREES * w, -dpitch / DRAG_DEGREES * h);

  if (phase_ == Phase::Idle) {
    // A first-time player does not know that a quick new press keeps the zoom.
    if (person && limits.waits_zoom_out && pc->zoomed()) return;
    // Start where the whole drag fits on the screen, a little off its middle (a thumb rests
    // low and to the side).
    Vector2 start(w * 0.56f - need.x * 0.5f, h * 0.45f - need.y * 0.5f);
    start.x = engine::Mathf::Clamp(start.x, 20.0f, w - 20.0f);
    start.y = engine::Mathf::Clamp(start.y, 20.0f, h - 20.0f);
    Press(start);
    phase_ = Phase::Aiming;
    frames_in_phase_ = 0;
    return;
  }

  const float len = need.magnitude();
  if (len > 0.5f) {
    const float max_step = person ? limits.step_pixels : MAX_STEP_PIXELS;
    Vector2 step = len > max_step ? need * (max_step / len) : need;
    Vector2 next(engine::Mathf::Clamp(finger_.x + step.x, 1.0f, w - 1.0f),
                 engine::Mathf::Clamp(finger_.y + step.y, 1.0f, h - 1.0f));
    if (next.x != finger_.x || next.y != finger_.y) MoveTo(next);
  }
  const float dist = to.magnitude();
  const float tolerance = (person ? limits.tolerance : 1.0f) *
                          std::max(0.15f, 0.6f * std::atan(target_.radius / dist) * engine::Mathf::RAD2DEG);
  const float off = Vector3::Angle(cam->transform()->forward(), d);
  const bool settled = off < tolerance && std::fabs(dyaw) < tolerance && std::fabs(dpitch) < tolerance;
  // A hidden target is fired at only after a while (at the cover in the way, if any).
  const bool may_fire = !blind_ || frames_in_phase_ > PERSON_BLIND_SHOT_FRAMES;
  if ((pc->focused() && settled && may_fire) || frames_in_phase_ > GIVE_UP_FRAMES) {
    Release();
    if (pc->focused()) {
      // Every shot is a new drag with its own error; a person who saw the last one miss the
      // same target corrects part of it (a first-time player does not).
      if (person) error_left_ *= limits.correction;
      DrawAimError();
      shot_at_ = target_.t;
      shot_frames_left_ = static_cast<int>(dist / BULLET_SPEED * 60.0f) + 8;
    }
    phase_ = Phase::Released;
    frames_in_phase_ = 0;
  }
}

}  // namespace game
