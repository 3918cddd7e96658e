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
#include "game/combat/CombatNames.h"
#include "game/combat/EnemyController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/RockController.h"
#include "game/combat/SmallEnemyController.h"
#include "game/combat/StageEnemy.h"

namespace game {

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Two normal draws (Marsaglia's polar method) computed here rather than by std::normal_distribution,
// whose output order differs between standard libraries: the same seed gives the same aim natively
// and in the web build.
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
constexpr float kBulletSpeed = 90.0f;     // what the bot has learnt of the gun
constexpr float kDragDegrees = 120.0f;    // a full-screen drag turns the player this far
constexpr float kAimLimit = 58.0f;        // targets beyond the player's turn limit are skipped
constexpr float kMaxStepPixels = 90.0f;   // finger speed per frame
constexpr float kMinReactionTime = 0.4f;  // projectiles closer to their hit than this are let go
constexpr int kGiveUpFrames = 240;

float SignedAngle(float a) { return a > 180.0f ? a - 360.0f : a; }

Transform* FindTagged(Transform* t, const char* tag) {
  for (Transform* c : t->children()) {
    if (!c->gameObject()->activeInHierarchy()) continue;
    if (c->CompareTag(tag)) return c;
    if (Transform* f = FindTagged(c, tag)) return f;
  }
  return nullptr;
}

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

bool EnemyAlive(Transform* e) {
  if (!e || !e->gameObject()->activeInHierarchy() || e->CompareTag("Dead")) return false;
  auto* enemy = e->GetComponent<StageEnemy>();
  return enemy && !enemy->GetDead();
}
}  // namespace

AutoPlayer::AutoPlayer(engine::Engine& engine, std::uint64_t seed) : engine_(engine), rng_(seed ^ 0x5EEDB07ull) {}

StageContract* AutoPlayer::FindStage() const {
  engine::GameObject* view = engine::GameObject::Find("GameView");
  Transform* sc = view ? view->transform()->Find(names::kStageController) : nullptr;
  return sc ? sc->GetComponent<StageContract>() : nullptr;
}

bool AutoPlayer::TargetAlive() const {
  Transform* t = target_.t.get();
  if (!t || !t->gameObject()->activeInHierarchy()) return false;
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
    const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    const float pitch = -std::asin(engine::Mathf::Clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    return std::fabs(yaw) < kAimLimit && std::fabs(pitch) < kAimLimit;
  };

  Transform* best = nullptr;
  float best_score = 1e30f, best_radius = 0.5f;
  for (auto* arrow : root->gameObject()->GetComponentsInChildren<ArrowController>()) {
    if (!arrow->enabled() || !arrow->shooting() || arrow->transform()->childCount() == 0) continue;
    const float left = arrow->remaining_time();
    Transform* body = arrow->transform()->GetChild(0);
    if (left < kMinReactionTime || !reachable(body->position()) || Pending(body)) continue;
    if (!InSight(eye, body, arrow->transform())) continue;
    if (left < best_score) best = body, best_score = left, best_radius = 0.35f;
  }
  for (auto* rock : root->gameObject()->GetComponentsInChildren<RockController>()) {
    if (!rock->enabled() || !rock->shooting()) continue;
    Transform* dammy = rock->transform()->Find("Rot/Dammy");
    if (!dammy || !dammy->gameObject()->activeInHierarchy()) continue;
    const float left = rock->speed > 0 ? Vector3::Distance(rock->transform()->position(), eye) / rock->speed : 0.0f;
    if (left < kMinReactionTime || !reachable(dammy->position()) || Pending(dammy)) continue;
    if (!InSight(eye, dammy, rock->transform())) continue;
    if (left < best_score) best = dammy, best_score = left, best_radius = 0.6f;
  }
  if (!best) {
    for (const auto& ref : stage.GetEnemies()) {
      Transform* e = ref.get();
      if (!EnemyAlive(e)) continue;
      Transform* aim = nullptr;
      float radius = 0.45f, score = e->position().z;
      if (e->GetComponent<EnemyController>()) {
        aim = FindTagged(e, "Head");
        if (aim && !InSight(eye, aim, e)) aim = FindTagged(e, "UpperBody");
        radius = 0.5f;
        score -= 5.0f;
      } else if (auto* small = e->GetComponent<SmallEnemyController>()) {
        aim = e->Find("Body");
        if (small->use_bow()) score -= 15.0f;
      }
      if (!aim) aim = e;
      if (!reachable(aim->position()) || Pending(aim)) continue;
      if (!InSight(eye, aim, e)) continue;
      if (score < best_score) best = aim, best_score = score, best_radius = radius;
    }
  }
  if (!best) return false;
  if (best != target_.t.get()) {
    target_ = Target{};
    target_.t = best;
    target_.radius = best_radius;
    velocity_ = Vector3::zero();
    // A person's aim is a little off: up to about a third of the target's size.
    const auto [ex, ey] = NormalPair(rng_, best_radius * 0.35f);
    aim_error_ = Vector3(ex, ey, 0.0f);
  }
  return true;
}

Vector3 AutoPlayer::AimPoint(Vector3 from) {
  Transform* t = target_.t.get();
  const Vector3 p = AimCentre(t);
  if (target_.has_last) {
    const float dt = engine::Time::deltaTime();
    if (dt > 0.0f) velocity_ = velocity_ * 0.5f + ((p - target_.last) / dt) * 0.5f;
  }
  target_.last = p;
  target_.has_last = true;
  Vector3 aim = p;
  for (int i = 0; i < 2; ++i) aim = p + velocity_ * (Vector3::Distance(from, aim) / kBulletSpeed);
  return aim + aim_error_;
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
    stage_root_ = stage ? stage->GetActiveStage() : nullptr;
    return;
  }
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  ++frames_in_phase_;
  if (shot_frames_left_ > 0) --shot_frames_left_;

  if (phase_ == Phase::Released) {
    if (frames_in_phase_ >= 2) phase_ = Phase::Idle;
    return;
  }
  if (phase_ == Phase::Idle || !TargetAlive() || Pending(target_.t.get())) {
    if (!ChooseTarget(*stage)) return;  // nothing to shoot: keep still (a held finger stays down)
  }

  const Vector3 eye = cam->transform()->position();
  const Vector3 to = AimPoint(eye) - eye;
  if (to.magnitude() < 0.5f) return;
  const Vector3 d = to.normalized();
  const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
  const float pitch = -std::asin(engine::Mathf::Clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
  const Vector3 e = player->localEulerAngles();
  const float dyaw = yaw - SignedAngle(e.y), dpitch = pitch - SignedAngle(e.x);
  Vector2 need(dyaw / kDragDegrees * w, -dpitch / kDragDegrees * h);

  if (phase_ == Phase::Idle) {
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
    Vector2 step = len > kMaxStepPixels ? need * (kMaxStepPixels / len) : need;
    Vector2 next(engine::Mathf::Clamp(finger_.x + step.x, 1.0f, w - 1.0f),
                 engine::Mathf::Clamp(finger_.y + step.y, 1.0f, h - 1.0f));
    if (next.x != finger_.x || next.y != finger_.y) MoveTo(next);
  }
  const float dist = to.magnitude();
  const float tolerance = std::max(0.15f, 0.6f * std::atan(target_.radius / dist) * engine::Mathf::Rad2Deg);
  const float off = Vector3::Angle(cam->transform()->forward(), d);
  const bool settled = off < tolerance && std::fabs(dyaw) < tolerance && std::fabs(dpitch) < tolerance;
  if ((pc->focused() && settled) || frames_in_phase_ > kGiveUpFrames) {
    Release();
    if (pc->focused()) {
      shot_at_ = target_.t;
      shot_frames_left_ = static_cast<int>(dist / kBulletSpeed * 60.0f) + 8;
    }
    phase_ = Phase::Released;
    frames_in_phase_ = 0;
  }
}

}  // namespace game
