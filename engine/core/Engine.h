#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

class TypeRegistry;
class Resources;
class SceneManager;
class ApplicationState;
class ScreenState;
class PrefsStore;
class RoutineScheduler;
class DataDirLock;

/// What an engine is started with.
struct EngineConfig {
  std::filesystem::path asset_root;  // empty: assets/ of the source tree
  std::filesystem::path data_dir;    // empty: .tallorder-data in the working folder (the platform names its own)
  std::uint64_t seed = 0;
  bool headless = true;
  /// Lock the data directory against other running instances. When another instance holds it,
  /// this engine keeps its preferences (and whatever else uses the data directory) in a fresh
  /// temporary directory instead, says so, and removes that directory when it ends.
  bool lock_data_dir = true;
  /// How that lock is taken: flock(2) when null (see DataDirLock::LockCall).
  int (*lock_call)(int fd, int operation) = nullptr;
};

/// One running engine: the object table, the frame loop, the clocks and the services the static
/// facades (Time, Random, Log, Resources, Application, Screen, Prefs) read. The most recently
/// constructed live engine is the current one; tests make one per case. The services belong to
/// the layers above the core: making an engine, ending it and its frame step are defined with
/// them (engine/EngineServices.cpp), so the core itself links nothing of theirs.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine, or null.
  static Engine* Current();
  /// The current engine; a programmer error (reported through the assert hook) when there is none.
  static Engine& Require();

  const EngineConfig& config() const { return config_; }

  // --- objects ---------------------------------------------------------------------------------
  /// Creates an active, empty object (with its Transform) under `parent`, or as a scene root.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  /// Marks an object or component for destruction at the end of this frame (children included).
  void Destroy(Object* obj);
  /// Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject* go);
  const std::vector<GameObject*>& roots() const { return roots_; }
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  std::size_t object_count() const { return objects_.size(); }
  /// How many GameObjects this engine has made so far (destroyed ones included): with
  /// object_count, tells a frame that made and destroyed as many objects from one that made none.
  std::uint64_t objects_created() const { return objects_created_; }

  // --- frame loop --------------------------------------------------------------------------------
  /// Runs one frame in which `real_dt` seconds of real time have passed. `wall_dt`, when given,
  /// is the wall-clock time that really passed where the run loop counts a long frame as shorter
  /// (a stall, a hidden page): the real-time clock advances by it, the frame's clocks by `real_dt`.
  void Step(double real_dt, double wall_dt = -1.0);
  /// Delivers focus or pause changes to every active behaviour (as the platform reports them).
  void SetApplicationFocus(bool focus);
  void SetApplicationPause(bool paused);
  /// Delivers OnApplicationQuit to every active behaviour, once.
  void NotifyQuit();

  // --- services ----------------------------------------------------------------------------------
  TimeState& time() { return time_; }
  RandomState& random() { return random_; }
  LogSinks& log_sinks() { return log_sinks_; }
  TypeRegistry& types() { return *types_; }
  Resources& resources() { return *resources_; }
  SceneManager& scenes() { return *scenes_; }
  ApplicationState& application() { return *application_; }
  ScreenState& screen() { return *screen_; }
  PrefsStore& prefs() { return *prefs_; }
  RoutineScheduler& routines() { return *routines_; }

  template <class M>
  M& AddModule(std::unique_ptr<M> m) {
    M* raw = m.get();
    modules_.push_back(std::move(m));
    module_index_[std::type_index(typeid(M))] = raw;
    return *raw;
  }
  /// The module of type M, created (default-constructed) and added on first use. Subsystems call
  /// this when their first component is enabled, so an engine carries only what a scene uses.
  template <class M>
  M& GetOrAddModule() {
    if (M* m = GetModule<M>()) return *m;
    return AddModule(std::make_unique<M>());
  }
  template <class M>
  M* GetModule() const {
    auto it = module_index_.find(std::type_index(typeid(M)));
    return it == module_index_.end() ? nullptr : static_cast<M*>(it->second);
  }
  const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }

  /// Internal: the per-frame lists, by their index.
  enum ListId { UpdateList = 0, FixedList = 1, LateList = 2 };
  /// Internal: destroys every non-persistent object now (scene loads).
  void DestroySceneObjects();
  /// While a construction is open, new components get no Awake/OnEnable; closing the outermost one
  /// delivers them to every object built inside it, in tree order (template instantiation).
  void BeginConstruction();
  void EndConstruction(GameObject* built_root);
  bool constructing() const { return construction_depth_ > 0; }
  void RegisterConstructed(GameObject* root) { constructed_roots_.push_back(root->handle()); }
  /// Destroys now rather than at the end of the frame (failed builds, scene unloads).
  void DestroyImmediate(GameObject* go) { DestroyNow(go); }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  /// Makes `engine` (or none) the current one; returns the one that was.
  static Engine* MakeCurrent(Engine* engine);
  /// Calls `call` on every behaviour active and enabled when the walk starts, in tree order, each
  /// behind the barrier, which names `hook` in what it logs.
  void CallOnActiveBehaviours(const char* hook, const std::function<void(Behaviour&)>& call);

  // Lifecycle plumbing used by GameObject and Behaviour.
  void OnComponentAttached(Component* c);
  void ActivateTree(GameObject* go);    // deliver Awake/OnEnable to what became active
  void DeactivateTree(GameObject* go);  // deliver OnDisable to what became inactive
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void AwakeComponent(Component* c);
  void RunStarts();
  void RunList(int which);
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void LockDataDir();
  void FollowDataDir();
  void UsePrivateStore(const std::string& why);
  void DestroyComponentNow(Component* c);
  void CompactLists();
  void AddRoot(GameObject* go);
  void ForEachModule(void (EngineModule::*hook)());
  void RemoveRoot(GameObject* go);

  EngineConfig config_;
  Engine* previous_current_ = nullptr;

  TimeState time_;
  RandomState random_;
  LogSinks log_sinks_;
  std::unique_ptr<TypeRegistry> types_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<ApplicationState> application_;
  std::unique_ptr<ScreenState> screen_;
  std::shared_ptr<DataDirLock> data_lock_;
  std::filesystem::path private_data_dir_;  // the temporary store of a second instance, removed at the end
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<RoutineScheduler> routines_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::uint64_t objects_created_ = 0;
  std::vector<GameObject*> roots_;
  /// One place on a per-frame list. The started flag mirrors the behaviour's own, kept beside the
  /// pointer so that the frame's loop reads one contiguous array and, per behaviour, only what the
  /// call itself reads (its vtable), not a second cache line of the object.
  struct ListEntry {
    Behaviour* behaviour;  // null = removed slot
    bool started;
  };
  std::vector<ListEntry> lists_[3];  // Update, FixedUpdate, LateUpdate
  bool lists_dirty_ = false;
  std::vector<Behaviour*> pending_start_;
  std::vector<std::shared_ptr<ObjectHandle>> pending_destroy_;
  int construction_depth_ = 0;
  std::vector<std::shared_ptr<ObjectHandle>> constructed_roots_;
  // The activation walks: the children still to visit (both walks), and the objects freed while
  // an ActivateTree runs.
  std::vector<GameObject*> activation_kids_;
  std::vector<const GameObject*> freed_while_activating_;
  int activating_ = 0;
  bool quit_notified_ = false;

  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::unordered_map<std::type_index, EngineModule*, TypeIndexHash> module_index_;
};

/// Free forms of the engine's object calls, on the current engine.
void Destroy(Object* obj);
inline void Destroy(const Ref<GameObject>& r) { Destroy(r.get()); }
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
