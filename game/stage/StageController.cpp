/*
 * Builds the stages and decides how each one ends. GenerateStage tries BuildStage from the level's
 * list position onwards until one succeeds; BuildStage replaces the old stage, links player and
 * enemies to this controller and resets the counters. After that AddDamage and CheckClear drive
 * the result: whichever of failure and clear comes first wins and starts the matching GameView
 * routine. CheckStage tests a template on an inactive trial copy, apart from the running stage.
 * Hit stop keeps its own flag, since the time scale it freezes has to be restored.
 */
#include "game/stage/StageController.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/combat/AudioSourceManager.h"
#include "game/combat/CameraShaker.h"
#include "game/combat/CombatNames.h"
#include "game/combat/PlayerController.h"
#include "game/combat/StageEnemy.h"
#include "game/stage/GameView.h"
#include "engine/platform/Application.h"

namespace game {

using engine::Transform;

void StageController::Describe(engine::TypeBuilder<StageController>& b) {
  b.Field("stage_adress_", &StageController::stage_adress_);
}

// The list must not be empty, which GenerateStage checks first. With n = 5, -1 gives 4 and 7 gives
// 2.
int StageController::StagePosition(int num) const {
  const int n = static_cast<int>(stage_adress_.size());
  // The level index only grows, but a development index may be negative: keep the position in
  // [0, n) either way.
  return ((num % n) + n) % n;
}

void StageController::GenerateStage(int num_) {
  if (stage_adress_.empty()) {
    engine::Log::Error("StageController: the stage list is empty");
    engine::Application::Quit(1);
    return;
  }
  const int n = static_cast<int>(stage_adress_.size());
  const int pos = StagePosition(num_);
  // Walks the whole list once, wrapping: index 6 in a list of 4 tries 2, 3, 0, 1. num_ is passed
  // on unchanged, because BuildStage decides from it, not from the position, whether this is a
  // replay.
  for (int k = 0; k < n; ++k) {
    const int at = (pos + k) % n;
    if (BuildStage(num_, at)) return;
    engine::Log::Error("StageController: Stage/" + stage_adress_[static_cast<std::size_t>(at)] +
                       " cannot be played and is skipped");
  }
  engine::Log::Error("StageController: no stage of the list can be built");
  engine::Application::Quit(1);
}

// Returns the first problem found, or an empty string when the stage passes.
std::string StageController::CheckStage(const std::string& name) {
  const std::string path = "Stage/" + name;
  std::shared_ptr<const engine::Template> tmpl;
  try {
    tmpl = engine::CurrentResources().LoadOrThrow<engine::Template>(path);
  } catch (const engine::LoadError& e) {
    return e.what();
  }
  engine::Engine& engine = engine::Engine::Require();
  engine::GameObject* holder = engine.CreateGameObject("StageCheck");
  // Deactivated before the copy is made under it, so the copy is never active in the scene.
  holder->SetActive(false);
  // Removes the holder, and the copy with it, on each way out, the early returns and the catch
  // included.
  struct Drop {
    engine::Engine& e;
    engine::GameObject* go;
    ~Drop() { e.DestroyImmediate(go); }
  } drop{engine, holder};
  Transform* root = nullptr;
  try {
    root = engine::InstantiateOrThrow(*tmpl, holder->transform())->transform();
  } catch (const engine::LoadError& e) {
    return e.what();
  }
  const std::string file = tmpl->path;
  auto where = [&](const std::string& object) { return file + ": object \"" + object + "\": "; };
  const std::string root_name = root->game_object()->name();
  Transform* player = root->Find(names::STAGE_PLAYER);
  if (!player) return where(root_name + "/Player") + "missing: a stage needs its player";
  Transform* enemies = root->Find(names::STAGE_ENEMIES);
  if (!enemies) return where(root_name + "/Enemies") + "missing: a stage needs its enemies";
  const std::string enemies_path = root_name + "/Enemies";
  if (enemies->child_count() < 9)
    return where(enemies_path) + "children: " + std::to_string(enemies->child_count()) +
           " enemies; a stage needs at least nine, since a replayed stage plays 6 to 9 of its first nine";
  int active = 0;
  bool tall = false;
  for (int i = 0; i < enemies->child_count(); ++i) {
    Transform* e = enemies->GetChild(i);
    // The objects' own flags are read because active_in_hierarchy would be false for everything
    // under the inactive holder. An inactive enemy among the first nine is still examined, since a
    // replay can switch it on.
    const bool active_here = enemies->game_object()->active_self() && e->game_object()->active_self();
    if (i >= 9 && !active_here) continue;  // neither in the template's selection nor among the replayed nine
    if (auto* kind = e->GetComponent<StageEnemy>()) tall = tall || kind->NeedsRockArea();
    active += active_here;
  }
  if (active == 0) return where(enemies_path) + "active: no enemy is active, so the stage could never be cleared";
  // An enemy placed beyond the camera's sight would take hours to walk into reach and the stage
  // would never end: each one the stage can play must start within the far plane of the stage's
  // camera (or the scene's, when the stage brings none).
  const engine::Camera* eye = root->game_object()->GetComponentInChildren<engine::Camera>(true);
  if (!eye) eye = engine::Camera::main();
  if (eye) {
    const engine::Vector3 from = player->position();
    for (int i = 0; i < enemies->child_count(); ++i) {
      Transform* e = enemies->GetChild(i);
      if (i >= 9 && !e->game_object()->active_self()) continue;
      const engine::Vector3 p = e->position();
      const float dx = p.x - from.x, dz = p.z - from.z;
      const float away = std::sqrt(dx * dx + dz * dz);
      // Distance on the ground, height ignored: 30 and 40 give 50. The negated test also rejects
      // NaN, which a plain > would let pass.
      if (!(away <= eye->far_clip_plane())) {
        char at[160];
        std::snprintf(at, sizeof at, "position: %.0f m from the player, beyond the camera's sight (%.0f m)", away,
                      eye->far_clip_plane());
        return where(enemies_path + "/" + e->game_object()->name()) + at +
               "; the enemy would take too long to come into reach and the stage would not end";
      }
    }
  }
  if (tall && !root->Find(names::ROCK_AREA)) return where(root_name + "/RockArea") + "missing: tall enemies walk to it";
  return {};
}

bool StageController::BuildStage(int num_, int pos) {
  // Deactivated first, so the old stage is out of play at once, whenever Destroy takes effect.
  if (Transform* old = active_stage_.get()) {
    old->game_object()->SetActive(false);
    engine::Destroy(old->game_object());
  }
  active_stage_ = nullptr;
  active_player_ = nullptr;
  newer_active_bullet_ = nullptr;
  enemies_.clear();

  const int n = static_cast<int>(stage_adress_.size());
  const std::string path = "Stage/" + stage_adress_[static_cast<std::size_t>(pos)];
  auto tmpl = engine::Resources::Load<engine::Template>(path);
  if (!tmpl) {
    engine::Log::Error("StageController: stage template " + path + " could not be loaded");
    return false;
  }
  engine::Ref<engine::GameObject> stage =
      engine::Instantiate(*tmpl, engine::Vector3::zero(), engine::Quaternion::identity(), transform());
  if (!stage) return false;
  active_stage_ = stage->transform();
  // A stage that cannot be played is not left standing.
  auto discard = [this] {
    if (Transform* t = active_stage_.get()) {
      t->game_object()->SetActive(false);
      engine::Destroy(t->game_object());
    }
    active_stage_ = nullptr;
    active_player_ = nullptr;
    enemies_.clear();
    return false;
  };

  Transform* player = stage->transform()->Find(names::STAGE_PLAYER);
  Transform* enemies_root = stage->transform()->Find(names::STAGE_ENEMIES);
  if (!player || !enemies_root) {
    engine::Log::Error("StageController: " + path + " needs the children \"Player\" and \"Enemies\"");
    return discard();
  }
  active_player_ = player;
  // The links are set before Init, so that Init can rely on them.
  if (auto* pc = player->GetComponent<PlayerController>()) {
    pc->SetGameView(game_view_.get());
    pc->SetStageController(this);
    pc->SetCamera(camera_.get());
    pc->SetActiveStage(active_stage_.get());
    pc->Init();
  }
  if (camera_) camera_->set_position(player->position());

  // The shuffle draws from the whole list at every step, as the stage data were tuned with.
  int order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  // Only swaps are made, so order stays a permutation of 0 to 8 and its first count entries name
  // different enemies.
  for (int i = 8; i >= 1; --i) std::swap(order[i], order[engine::Random::Range(0, 9)]);
  int count = engine::Random::RangeInclusive(6, 9);
  // A replay is a level past the end of the list: with 20 stages, indexes 0 to 19 keep the
  // template's own selection and 20 is the first replay. All enemies are switched off first, so
  // exactly count of them play.
  if (num_ > n - 1) {
    if (enemies_root->child_count() < 9) {
      engine::Log::Error("StageController: " + path + " needs at least nine enemies to be replayed");
      return discard();
    }
    for (Transform* e : enemies_root->children()) e->game_object()->SetActive(false);
    for (int i = 0; i < count; ++i) enemies_root->GetChild(order[i])->game_object()->SetActive(true);
  }

  StageBinding binding;
  binding.stage = this;
  binding.player = player;
  binding.rock_area = stage->transform()->Find(names::ROCK_AREA);
  binding.TriggerOnHeadShot = [this] { TriggerOnHeadShot(); };
  // A copy, so the loop stays valid if binding an enemy changes the child list.
  std::vector<Transform*> children = enemies_root->children();
  for (Transform* e : children) {
    // Comes after the selection above, so that enemies left out do not have to die for the clear.
    // An enemy without a StageEnemy component is counted all the same.
    if (!e->game_object()->active_in_hierarchy()) continue;
    enemies_.push_back(e);
    if (auto* enemy = e->GetComponent<StageEnemy>()) enemy->BindToStage(binding);
  }

  if (enemies_.empty()) {
    engine::Log::Error("StageController: " + path + " has no active enemy and could never be cleared");
    return discard();
  }
  damage_cnt_ = 0;
  if (game_view_) game_view_->ControlEnemyAmount(false);
  clear_ = false;
  failed_ = false;
  return true;
}

void StageController::AddDamage() {
  if (game_view_ && game_view_->video_mode_) return;
  ++damage_cnt_;
  if (game_view_) game_view_->ControlDamageScreen();
  if (camera_)
    if (Transform* cam = camera_->Find(names::RIG_MAIN_CAMERA))
      if (auto* shaker = cam->GetComponent<CameraShaker>()) shaker->StartShake(0.4f, 0.8f, 0.1f);
  if (damage_cnt_ >= damage_dead_) Failed();
  if (AudioSourceManager* audio = AudioSourceManager::Find()) audio->PlaySE("PlayerDamaged");
}

void StageController::Failed() {
  if (failed_ || clear_) return;
  failed_ = true;
  // The routine is GameView's, but it is started on this component and so ends if this one is
  // deactivated.
  if (game_view_) StartCoroutine(game_view_->Failed());
}

// Goes by the tag alone, so call it after the enemy has been tagged "Dead". An enemy whose object
// is gone counts as not dead, so a killed enemy's object must stay until the clear.
void StageController::CheckClear() {
  if (clear_ || failed_) return;
  for (const auto& e : enemies_) {
    if (!e || !e->CompareTag("Dead")) {
      if (game_view_) game_view_->ControlEnemyAmount(true);
      return;
    }
  }
  clear_ = true;
  if (game_view_) {
    StartCoroutine(game_view_->Clear());
    game_view_->ControlEnemyAmount(true);
  }
}

void StageController::SetGameView(GameView* script) { game_view_ = script; }

int StageController::GetKillEnemyAmount() const {
  int n = 0;
  for (const auto& e : enemies_) n += e && e->CompareTag("Dead");
  return n;
}

// The casts matter: with 1 hit of 4, integer division would give 0 and so a full bar instead of
// 0.75.
float StageController::GetRemainHP() const {
  return 1.0f - static_cast<float>(damage_cnt_) / static_cast<float>(damage_dead_);
}

// A second call during the stop is dropped and does not lengthen it.
void StageController::StartHitStop() {
  if (hit_stop_) return;
  hit_stop_ = true;
  StartCoroutine(HitStop());
}

// Deactivation ends the HitStop routine before it can restore the scale, which would leave the
// game frozen at 0.
void StageController::OnDisable() {
  if (!hit_stop_) return;
  engine::Time::set_time_scale(1.0f);
  hit_stop_ = false;
}

engine::Routine StageController::HitStop() {
  engine::Time::set_time_scale(0.0f);
  // Waits in real time, because scaled time stands still at scale 0 and the wait would never end.
  co_await engine::WaitForSecondsRealtime(0.1);
  engine::Time::set_time_scale(1.0f);
  hit_stop_ = false;
}

}  // namespace game
