/*
 * Once per frame, gathers the positions of threats in the active stage, sorts them by distance
 * from the main camera and gives the off-screen ones to a fixed pool of markers. LateUpdate
 * collects and places, while EdgePlace is pure geometry that rejects points in view and yields
 * place and angle for the rest. Markers left over are hidden, so without a camera or a stage none
 * stays lit.
 */
#include "game/combat/ThreatMarker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/combat/ArrowController.h"
#include "game/combat/CombatNames.h"
#include "game/combat/InFlight.h"
#include "game/combat/RockController.h"
#include "game/combat/StageEnemy.h"
#include "game/combat/StageContract.h"

namespace game {

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

void ThreatMarker::Describe(engine::TypeBuilder<ThreatMarker>& b) {
  b.Field("markers", &ThreatMarker::markers)
      .Field("distance", &ThreatMarker::distance)
      .Field("inset", &ThreatMarker::inset)
      .Field("range", &ThreatMarker::range);
}

bool ThreatMarker::EdgePlace(Vector3 viewport, float aspect, float inset, Vector2& at, float& angle) {
  const bool behind = viewport.z < 0.0f;
  if (!behind && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f) return false;
  // Behind the camera the projection is mirrored through the centre.
  Vector2 d{viewport.x - 0.5f, viewport.y - 0.5f};
  // A point at viewport (0.8, 0.5) with negative z really lies to the left, so d turns from (0.3,
  // 0) to (-0.3, 0).
  if (behind) d = Vector2{-d.x, -d.y};
  // A point straight behind gives no direction, so down is chosen; otherwise both axes below would
  // fall back to 1e30.
  if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) d = Vector2{0.0f, -1.0f};
  const float half = std::max(0.0f, 0.5f - inset);
  // Stretches d until its first axis meets the inset frame. With inset 0.09 half is 0.41; a point
  // at (1.5, 0.7) has d (1, 0.2), so t is min(0.41, 2.05) and the marker lands at (0.91, 0.582).
  const float t = std::min(std::fabs(d.x) > 1e-6f ? half / std::fabs(d.x) : 1e30f,
                           std::fabs(d.y) > 1e-6f ? half / std::fabs(d.y) : 1e30f);
  at = Vector2{0.5f + d.x * t, 0.5f + d.y * t};
  // Viewport units ignore the screen's shape, so x is scaled by aspect first: at aspect 2, d (0.2,
  // 0.4) reads as 45 degrees.
  angle = std::atan2(d.y, d.x * aspect) * engine::Mathf::RAD2DEG;
  return true;
}

void ThreatMarker::LateUpdate() {
  clock_ += engine::Time::delta_time();
  engine::Camera* cam = engine::Camera::main();
  // The session's stage controller outlives every stage; looked for now and then until found.
  if (!stage_controller_ && look_again_-- <= 0) {
    // After a miss the next 30 calls skip the search by name.
    look_again_ = 30;
    if (engine::GameObject* view = engine::GameObject::Find(names::GAME_VIEW))
      stage_controller_ = view->transform()->Find(names::STAGE_CONTROLLER);
  }
  StageContract* stage = stage_controller_ ? stage_controller_->GetComponent<StageContract>() : nullptr;
  Transform* root = stage ? stage->GetActiveStage() : nullptr;

  std::vector<std::pair<float, Vector3>> threats;  // (distance from the camera, where)
  if (cam && root) {
    const Vector3 eye = cam->transform()->position();
    auto add = [&](Vector3 p) { threats.emplace_back(Vector3::Distance(eye, p), p); };
    InFlight& flying = InFlight::Of(*game_object()->engine());
    for (ArrowController* a : flying.Arrows(*root)) add(a->transform()->position());
    for (RockController* r : flying.Rocks(*root)) add(r->transform()->position());
    for (const auto& ref : stage->GetEnemies()) {
      Transform* e = ref.get();
      if (!e || !e->game_object()->active_in_hierarchy() || e->CompareTag("Dead")) continue;
      auto* kind = e->GetComponent<StageEnemy>();
      if (!kind || !kind->ClosesIn() || kind->GetDead()) continue;
      // Only walkers are limited by range; arrows and rocks count at any distance.
      if (Vector3::Distance(eye, e->position()) < range) add(e->position() + Vector3{0.0f, 1.0f, 0.0f});
    }
    std::sort(threats.begin(), threats.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  std::size_t used = 0;
  for (const auto& [dist, p] : threats) {
    if (used >= markers.size()) break;
    Vector2 at;
    float angle = 0.0f;
    // cam is set here, since threats stays empty without it. A threat in view uses up no marker.
    if (!EdgePlace(cam->WorldToViewportPoint(p), cam->aspect(), inset, at, angle)) continue;
    Transform* m = markers[used++].get();
    if (!m) continue;
    if (!m->game_object()->active_self()) m->game_object()->SetActive(true);
    const engine::Ray ray = cam->ViewportPointToRay(Vector3{at.x, at.y, 0.0f});
    m->set_position(ray.origin + ray.direction * distance);
    m->set_rotation(cam->transform()->rotation() * engine::Quaternion::AngleAxis(angle, Vector3::forward()));
    // Swings between 0.85 and 1.15 about twice a second, replacing whatever scale the marker had.
    const float pulse = 1.0f + 0.15f * std::sin(clock_ * 12.0f);
    m->set_local_scale(Vector3{pulse, pulse, pulse});
  }
  for (std::size_t i = used; i < markers.size(); ++i)
    if (Transform* m = markers[i].get(); m && m->game_object()->active_self()) m->game_object()->SetActive(false);
}

}  // namespace game
