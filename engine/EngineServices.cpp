// An engine's making, its end and its frame step: the parts of Engine that call the services of
// the layers above the core (the type registrations of every subsystem, resources, the scene
// manager, application and screen state, preferences and the data-directory lock). The object
// table and the lifecycle are engine/core/Engine.cpp, which links nothing above the core.
#include <cstdlib>

#include <stdlib.h>

#include "engine/EngineTypes.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataDirLock.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/Screen.h"

namespace engine {

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  previous_current_ = MakeCurrent(this);
  if (config_.asset_root.empty()) config_.asset_root = TALLORDER_DEFAULT_ASSET_DIR;
  if (config_.data_dir.empty()) config_.data_dir = ".tallorder-data";
  if (config_.lock_data_dir) LockDataDir();
  random_.Seed(config_.seed);
  types_ = std::make_unique<TypeRegistry>();
  RegisterEngineTypes(*types_);
  resources_ = std::make_unique<Resources>(config_.asset_root);
  scenes_ = std::make_unique<SceneManager>(*this);
  application_ = std::make_unique<ApplicationState>();
  screen_ = std::make_unique<ScreenState>();
  routines_ = std::make_unique<RoutineScheduler>();
  prefs_ = std::make_unique<PrefsStore>(config_.data_dir / "prefs.json");
  RegisterEngineSections(*this);
}

Engine::~Engine() {
  // Objects go first: their OnDisable/OnDestroy may still talk to modules and services.
  Engine* saved = MakeCurrent(this);
  std::vector<GameObject*> roots = roots_;
  for (GameObject* go : roots) DestroyNow(go);
  objects_.clear();
  routines_.reset();
  modules_.clear();
  prefs_->Flush();
  if (!private_data_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(private_data_dir_, ec);
  }
  MakeCurrent(saved == this ? previous_current_ : saved);
}

void Engine::LockDataDir() {
  DataDirLock::Outcome outcome;
  std::string detail;
  data_lock_ = DataDirLock::Acquire(config_.data_dir, outcome, detail, config_.lock_call);
  if (outcome == DataDirLock::Outcome::Locked) return;
  // A lock that cannot be taken (a file system without locks) cannot keep a second game out, so
  // it counts as held.
  UsePrivateStore(outcome == DataDirLock::Outcome::HeldElsewhere
                      ? "is in use by another running instance"
                      : "cannot be locked (" + detail + "), so another running instance could share it");
}

// The data directory was removed while this run held it: the lock moves to the directory now at
// its path (made again by the next save), unless another game has taken that one meanwhile.
void Engine::FollowDataDir() {
  if (!data_lock_ || !prefs_->dirty()) return;
  std::string detail;
  const DataDirLock::Outcome outcome = data_lock_->Follow(config_.data_dir, detail);
  if (outcome == DataDirLock::Outcome::Locked) return;
  data_lock_.reset();
  UsePrivateStore(outcome == DataDirLock::Outcome::HeldElsewhere
                      ? "was removed and is now in use by another running instance"
                      : "was removed and cannot be locked again (" + detail + ")");
  prefs_->set_file(config_.data_dir / "prefs.json");
}

// Sharing the store would let the last writer roll the other's progress back. This run plays on
// with a store of its own, which is thrown away at its end.
void Engine::UsePrivateStore(const std::string& why) {
  std::error_code ec;
  std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tallorder-store-XXXXXX").string();
  const std::filesystem::path shared = config_.data_dir;
  if (::mkdtemp(tmpl.data())) {
    private_data_dir_ = tmpl;
    config_.data_dir = private_data_dir_;
    Log::Warning("The data directory " + shared.string() + " " + why +
                 "; this run keeps its preferences and logs in the temporary " + private_data_dir_.string() +
                 ", removed when it ends");
  } else {
    Log::Warning("The data directory " + shared.string() + " " + why +
                 ", and no temporary store could be made; this run shares it");
  }
}

void Engine::Step(double real_dt, double wall_dt) {
  Engine* saved = MakeCurrent(this);
  TimeState& t = time_;
  ++t.frame_count;
  t.unscaled_delta_time = real_dt;
  t.unscaled_time += real_dt;
  t.realtime += wall_dt >= 0.0 ? wall_dt : real_dt;
  double dt = std::min(real_dt, t.maximum_delta_time) * static_cast<double>(t.time_scale);
  t.delta_time = dt;
  t.time += dt;

  ForEachModule(&EngineModule::OnFrameBegin);
  RunStarts();
  while (t.fixed_time + t.fixed_delta_time <= t.time + 1e-9) {
    t.fixed_time += t.fixed_delta_time;
    t.in_fixed_step = true;
    RunList(FixedList);
    ForEachModule(&EngineModule::OnFixedStep);
    routines_->RunFixed();
    t.in_fixed_step = false;
    RunStarts();
  }
  ForEachModule(&EngineModule::OnBeforeUpdate);
  RunStarts();
  RunList(UpdateList);
  routines_->RunFrame(t.frame_count, t.time, t.realtime);
  ForEachModule(&EngineModule::OnAnimate);
  RunList(LateList);
  ForEachModule(&EngineModule::OnRender);
  routines_->RunEndOfFrame();
  ProcessDestroys();
  scenes_->ProcessPendingLoad();
  CompactLists();
  FollowDataDir();
  prefs_->FlushIfDirty();
  ForEachModule(&EngineModule::OnFrameEnd);
  MakeCurrent(saved ? saved : this);
}

void Engine::SetApplicationFocus(bool focus) {
  application_->set_focused(focus);
  CallOnActiveBehaviours("OnApplicationFocus", [&](Behaviour& b) { b.OnApplicationFocus(focus); });
}

void Engine::SetApplicationPause(bool paused) {
  application_->set_paused(paused);
  CallOnActiveBehaviours("OnApplicationPause", [&](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
  if (quit_notified_) return;
  quit_notified_ = true;
  CallOnActiveBehaviours("OnApplicationQuit", [](Behaviour& b) { b.OnApplicationQuit(); });
  prefs_->Flush();
}

}  // namespace engine
