/*
 * Turns a touch, by solid collision or by trigger, into an explosion, either at once or through a
 * delayed coroutine. Both routes end in Explode, whose flag and disabling of the component turn
 * later calls into no-ops.
 */
#include "game/combat/BarrelAction.h"

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/RunSummary.h"

namespace game {

namespace {
constexpr double kChainDelay = 0.3;

// A child that Find does not return is skipped silently.
void SetChildActive(engine::Transform* root, const char* name, bool active) {
  if (engine::Transform* t = root->Find(name)) t->gameObject()->SetActive(active);
}
}  // namespace

void BarrelAction::Explode() {
  // A disabled barrel has exploded already (a bullet and a chain can both reach it).
  if (exploded_ || !enabled()) return;
  exploded_ = true;
  if (RunSummary* summary = RunSummary::Of()) summary->RecordBarrelExplosion();
  if (auto* box = GetComponent<engine::BoxCollider>()) box->set_enabled(false);
  SetChildActive(transform(), "Model", false);
  SetChildActive(transform(), "ShockWave", true);
  SetChildActive(transform(), "BigExplosion", true);
  set_enabled(false);
}

engine::Routine BarrelAction::ExplodeLater() {
  co_await engine::WaitForSeconds(kChainDelay);
  Explode();
}

void BarrelAction::Touched(const engine::GameObject* other) {
  if (!other || exploded_ || !enabled()) return;
  if (other->CompareTag("Bullet")) {
    Explode();
  } else if (other->CompareTag("ShockWave") && !chain_pending_) {
    // Set before the countdown starts and not cleared afterwards, so more shock waves start no
    // second one. A bullet can still explode the barrel during the wait; the late Explode then
    // stops at its guard.
    chain_pending_ = true;
    StartCoroutine(ExplodeLater());
  }
}

void BarrelAction::OnCollisionEnter(const engine::Collision& c) { Touched(c.gameObject.get()); }
void BarrelAction::OnTriggerEnter(engine::Collider* other) { Touched(other ? other->gameObject() : nullptr); }

}  // namespace game
