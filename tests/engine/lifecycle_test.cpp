// Lifecycle order, activation, destruction and liveness of scene objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Checks which hooks the engine calls on scene objects, in what order and at what moment. Tests
// build objects with Spawn from a JSON template or with CreateGameObject, run frames with Step,
// and compare what the small Behaviour classes here recorded. Tracer appends "label.Hook" to the
// vector this pointer names, which the fixture sets up and Take empties, so a comparison covers
// only the calls since the last Take. Waking, enabling and disabling happen inside the call that
// causes them, while Start, the updates and Destroy need a Step.
std::vector<std::string>* g_trace = nullptr;  // the test body owns the vector

class Tracer : public Behaviour {
 public:
  std::string label = "t";
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void Rec(const char* what) {
    // ~LifecycleTest clears the pointer before the vector and the base fixture are torn down, so a
    // hook called that late records nothing instead of writing into a dead vector.
    if (g_trace) g_trace->push_back(label + "." + what);
  }
  // Lets a template set the label. The value is in place before Awake runs, which is why spawned
  // objects trace their first hooks under their own name.
  static void Describe(TypeBuilder<Tracer>& b) { b.Field("label", &Tracer::label); }
};

// Counts hooks without tracing every frame.
class Counter : public Behaviour {
 public:
  int updates = 0, starts = 0;
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

class LifecycleTest : public testing_support::SceneFixture {
 protected:
  LifecycleTest() {
    g_trace = &trace;
    // A template names a component by its text, so the type must be registered before Spawn.
    // AddComponent<T> does not need that: Counter is never registered.
    engine().types().Register<Tracer>("Tracer");
  }
  ~LifecycleTest() override { g_trace = nullptr; }
  std::vector<std::string> Take() {
    auto t = trace;
    trace.clear();
    return t;
  }
  std::vector<std::string> trace;
};

TEST_F(LifecycleTest, TemplateTreeGetsAwakeAfterWholeTreeExistsThenStartBeforeFirstUpdate) {
  GameObject* root = Spawn(R"({"name":"Root","components":[{"type":"Tracer","label":"root"}],
    "children":[{"name":"A","components":[{"type":"Tracer","label":"a"}]},
                {"name":"B","active":false,"components":[{"type":"Tracer","label":"b"}]}]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  // Each object gets Awake and OnEnable together, parent before child. B is inactive and
  // contributes nothing yet.
  EXPECT_EQ(Take(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "a.Awake", "a.OnEnable"}));
  Step();
  auto t = Take();
  // Start for both before any Update; FixedUpdate does not run in the first 1/60 s (step 0.02 s).
  std::vector<std::string> want{"root.Start", "a.Start", "root.Update", "a.Update", "root.LateUpdate", "a.LateUpdate"};
  EXPECT_EQ(t, want);

  // The inactive child is woken only when activated, and then starts next frame.
  root->transform()->Find("B")->game_object()->SetActive(true);
  // Both hooks have run by the time SetActive returns; only Start is left for the next frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  Step();
  t = Take();
  EXPECT_NE(std::find(t.begin(), t.end(), "b.Start"), t.end());
  EXPECT_LT(std::find(t.begin(), t.end(), "b.Start"), std::find(t.begin(), t.end(), "b.Update"));
}

TEST_F(LifecycleTest, FixedUpdateRunsEveryFixedStepAndNotWhileTimeScaleIsZero) {
  GameObject* go = engine().CreateGameObject("F");
  go->AddComponent<Tracer>()->label = "f";
  // AddComponent has already run Awake and OnEnable under the default label "t", before "f" was
  // assigned; this drops those entries.
  Take();
  Step(60);  // one second: 50 fixed steps of 0.02 s
  auto t = Take();
  EXPECT_EQ(std::count(t.begin(), t.end(), "f.FixedUpdate"), 50);
  // At scale 0 no game time builds up for fixed steps, but frames go on, so 30 steps give no
  // FixedUpdate and 30 Updates.
  Time::set_time_scale(0.0f);
  Step(30);
  t = Take();
  EXPECT_EQ(std::count(t.begin(), t.end(), "f.FixedUpdate"), 0);
  EXPECT_EQ(std::count(t.begin(), t.end(), "f.Update"), 30);
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotRepeatAwakeOrStart) {
  GameObject* root = Spawn(R"({"name":"R","children":[{"name":"C","components":[{"type":"Tracer","label":"c"}]}]})");
  ASSERT_NE(root, nullptr);
  Step();
  Take();
  root->SetActive(false);
  EXPECT_EQ(Take(), std::vector<std::string>{"c.OnDisable"});
  // active_self is the object's own flag and active_in_hierarchy also depends on its parents.
  // Switching off the root changes only the second for the child, which is how the child comes
  // back by itself when the root does.
  EXPECT_FALSE(root->transform()->Find("C")->game_object()->active_in_hierarchy());
  EXPECT_TRUE(root->transform()->Find("C")->game_object()->active_self());
  Step();
  EXPECT_TRUE(Take().empty());
  root->SetActive(true);
  EXPECT_EQ(Take(), std::vector<std::string>{"c.OnEnable"});
  Step();
  auto t = Take();
  // Awake and Start belong to the life of the component and not to each activation, so coming back
  // brings only OnEnable and the updates.
  EXPECT_EQ(std::count(t.begin(), t.end(), "c.Update"), 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), "c.Start"), 0);
  EXPECT_EQ(std::count(t.begin(), t.end(), "c.Awake"), 0);
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesAndStartWaitsForEnable) {
  GameObject* go = engine().CreateGameObject("G");
  auto* c = go->AddComponent<Counter>();
  // The component is already awake here but its Start is still pending, and it stays pending
  // through the three frames below.
  c->set_enabled(false);
  Step(3);
  EXPECT_EQ(c->starts, 0);
  EXPECT_EQ(c->updates, 0);
  c->set_enabled(true);
  Step(2);
  EXPECT_EQ(c->starts, 1);
  // Start and the first Update share a frame, so two steps after enabling give one start and two
  // updates.
  EXPECT_EQ(c->updates, 2);
}

// Adds a Counter during its own Start, and destroys a target during Update.
class Spawner : public Behaviour {
 public:
  Counter* added = nullptr;
  // A Ref turns false once its object is destroyed, so the Update of later frames does not touch
  // the dead victim again.
  Ref<GameObject> victim;
  void Start() override { added = game_object()->AddComponent<Counter>(); }
  void Update() override {
    if (victim) Destroy(victim.get());
  }
};

TEST_F(LifecycleTest, ComponentAddedDuringStartStartsInTheSamePassAndUpdatesThatFrame) {
  GameObject* go = engine().CreateGameObject("S");
  auto* s = go->AddComponent<Spawner>();
  // The Counter does not exist until Spawner's Start runs inside this step, yet the same step has
  // to start and update it.
  Step();
  ASSERT_NE(s->added, nullptr);
  EXPECT_EQ(s->added->starts, 1);
  EXPECT_EQ(s->added->updates, 1);
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtEndOfFrameAndHandlesDie) {
  GameObject* victim = Spawn(R"({"name":"V","components":[{"type":"Tracer","label":"v"}],
    "children":[{"name":"Kid","components":[{"type":"Tracer","label":"k"}]}]})");
  ASSERT_NE(victim, nullptr);
  Ref<GameObject> vref = victim;
  // Taken from a child to show that destroying the parent ends the whole subtree, down to handles
  // on its components.
  Ref<Tracer> kid = victim->transform()->Find("Kid")->GetComponent<Tracer>();
  GameObject* killer = engine().CreateGameObject("Killer");
  killer->AddComponent<Spawner>()->victim = vref;
  Step();
  auto t = Take();
  // Still updated in the frame of the Destroy call, then disabled and destroyed at its end.
  EXPECT_NE(std::find(t.begin(), t.end(), "v.LateUpdate"), t.end());
  // The searches for OnDestroy begin at this entry, so a destruction that came before LateUpdate
  // would not be found and the test would fail.
  auto late = std::find(t.begin(), t.end(), "v.LateUpdate");
  EXPECT_NE(std::find(late, t.end(), "v.OnDestroy"), t.end());
  EXPECT_NE(std::find(late, t.end(), "k.OnDestroy"), t.end());
  EXPECT_FALSE(vref);
  EXPECT_FALSE(kid);
  // A dead handle gives null and not the old address, so testing the Ref or its pointer comes to
  // the same.
  EXPECT_EQ(vref.get(), nullptr);
  EXPECT_EQ(GameObject::Find("V"), nullptr);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, OnDestroyOnlyAfterAwake) {
  GameObject* go = Spawn(R"({"name":"Sleeping","active":false,"components":[{"type":"Tracer","label":"s"}]})");
  ASSERT_NE(go, nullptr);
  // The object was inactive from the start and never woke, so its destruction calls no hook at
  // all. An OnDestroy can therefore count on its Awake having run.
  Destroy(go);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, FindSeesActiveObjectsOnlyButTransformFindSeesInactiveChildren) {
  GameObject* root = Spawn(R"({"name":"Top","children":[{"name":"Hidden","active":false,
    "children":[{"name":"Deep","tag":"Eye"}]}]})");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(GameObject::Find("Top"), root);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  // Deep is active by its own flag, but its parent is not: the global look-ups go by the state in
  // the hierarchy.
  EXPECT_EQ(GameObject::Find("Deep"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Eye"), nullptr);
  // The path is followed from child to child starting below root, and inactive children count.
  ASSERT_NE(root->transform()->Find("Hidden/Deep"), nullptr);
  EXPECT_EQ(root->transform()->Find("Hidden/Nope"), nullptr);
  root->transform()->Find("Hidden")->game_object()->SetActive(true);
  EXPECT_EQ(GameObject::FindWithTag("Eye")->name(), "Deep");
  EXPECT_EQ(root->transform()->Find("Hidden/Deep")->game_object()->tag(), "Eye");
  // An object whose template gives no tag reports "Untagged" rather than an empty string.
  EXPECT_EQ(root->tag(), "Untagged");
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
  GameObject* off = engine().CreateGameObject("Off");
  off->SetActive(false);
  GameObject* go = engine().CreateGameObject("Mover");
  go->AddComponent<Tracer>()->label = "m";
  Take();
  // Moving under an inactive parent changes the state in the hierarchy at once, while the object's
  // own flag stays on. That is why moving it back out is enough to enable it again.
  go->transform()->SetParent(off->transform());
  EXPECT_EQ(Take(), std::vector<std::string>{"m.OnDisable"});
  go->transform()->SetParent(nullptr);
  EXPECT_EQ(Take(), std::vector<std::string>{"m.OnEnable"});
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
  GameObject* keep = engine().CreateGameObject("Keep");
  DontDestroyOnLoad(keep);
  Ref<GameObject> keep_ref = keep;
  // Held through a Ref because the load destroys this object: a plain pointer could not be asked
  // afterwards whether it is still alive.
  Ref<GameObject> gone = engine().CreateGameObject("Gone");
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Test/EmptyScene")) << log().Dump();
  EXPECT_NE(GameObject::Find("Fresh"), nullptr);
  EXPECT_TRUE(keep_ref);
  EXPECT_FALSE(gone);
}

class FocusProbe : public Behaviour {
 public:
  // Kept per instance and not in the shared trace, so the active and the inactive probe can be
  // told apart.
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(LifecycleTest, ApplicationHooksReachActiveBehavioursOnly) {
  auto* on = engine().CreateGameObject("On")->AddComponent<FocusProbe>();
  GameObject* off_go = engine().CreateGameObject("Off");
  auto* off = off_go->AddComponent<FocusProbe>();
  // Switched off only after the component woke, so what keeps the hooks away is the present state
  // and not a missing Awake.
  off_go->SetActive(false);
  engine().SetApplicationFocus(false);
  engine().SetApplicationPause(true);
  engine().SetApplicationPause(false);
  engine().NotifyQuit();
  // A second notice must not call the hook again: the list below holds a single "quit".
  engine().NotifyQuit();
  EXPECT_EQ(on->seen, (std::vector<std::string>{"blur", "pause", "resume", "quit"}));
  EXPECT_TRUE(off->seen.empty());
}

class Thrower : public Behaviour {
 public:
  int after = 0;
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ExceptionInOneUpdateIsLoggedAndOthersStillRun) {
  engine().CreateGameObject("Bad")->AddComponent<Thrower>();
  auto* c = engine().CreateGameObject("Good")->AddComponent<Counter>();
  // Bad throws in both frames. Each time the exception is logged and the pass goes on, so the
  // Counter still reaches 2.
  Step(2);
  EXPECT_EQ(c->updates, 2);
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "boom"));
}

}  // namespace

namespace {
// One type is a Behaviour and the other a plain Component, so the look-ups below meet both kinds.
// Nothing can derive from a final class, so a match for Plate is exactly a Plate, while asking for
// Behaviour must still find it.
class Plate final : public Behaviour {};
class Cup final : public Component {};
}  // namespace

// Look-ups by type give what a cast gives, however the component was made: by AddComponent<T>,
// by a template through the registry, or handed over ready-made (no type key).
TEST_F(LifecycleTest, ComponentLookUpsFindTheirTypeHoweverTheComponentWasMade) {
  engine().types().Register<Plate>("Plate");
  engine().types().Register<Cup>("Cup");
  GameObject* made = engine().CreateGameObject("Made");
  made->AddComponent<Plate>();
  made->AddComponent<Cup>();
  GameObject* built = Spawn(R"({"name":"Built","components":[{"type":"Plate"},{"type":"Cup"}]})");
  ASSERT_NE(built, nullptr) << log().Dump();
  GameObject* handed = engine().CreateGameObject("Handed");
  handed->AddComponent(std::make_unique<Plate>(), 0, nullptr);
  handed->AddComponent(std::make_unique<Cup>(), 0, nullptr);
  for (GameObject* go : {made, built, handed}) {
    SCOPED_TRACE(go->name());
    Plate* plate = go->GetComponent<Plate>();
    Cup* cup = go->GetComponent<Cup>();
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(cup, nullptr);
    // Index 0 is the transform that the object already has, so Plate and Cup follow at 1 and 2 in
    // the order they were added, and the total is 3.
    EXPECT_EQ(static_cast<Component*>(plate), go->components()[1].get());
    EXPECT_EQ(static_cast<Component*>(cup), go->components()[2].get());
    // Cup is not a Behaviour and must not be returned here.
    EXPECT_EQ(go->GetComponent<Behaviour>(), plate);
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    EXPECT_EQ(go->GetComponents<Component>().size(), 3u);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
  }
  // A transform is refused by Destroy whichever way it is named; the object's other parts are not.
  Destroy(made->transform());
  Destroy(made->GetComponent<Cup>());
  // Destroy waits for the end of the frame, so Cup is gone only after this step.
  Step();
  EXPECT_NE(made->transform(), nullptr);
  EXPECT_EQ(made->GetComponent<Cup>(), nullptr);
  EXPECT_NE(made->GetComponent<Plate>(), nullptr);
}

namespace {
// On waking, destroys its sibling "Doomed" at once and makes a new object in its place.
class Reaper : public Behaviour {
 public:
  // Works through the parent to reach the siblings and does nothing for an object without one.
  // DestroyImmediate removes Doomed on the spot, where Destroy would wait for the end of the
  // frame, so the parent's children change while the engine is still walking them.
  void Awake() override {
    Transform* parent = transform()->parent();
    if (Transform* doomed = parent ? parent->Find("Doomed") : nullptr) {
      Engine& e = *game_object()->engine();
      e.DestroyImmediate(doomed->game_object());
      e.CreateGameObject("Newcomer", parent)->AddComponent<Tracer>();  // wakes as "t"
    }
  }
};
}  // namespace

// An activation walks the children it found, in order; one that a sibling's hook destroys on the
// spot is skipped, and what the hook makes meanwhile wakes by itself.
TEST_F(LifecycleTest, ActivationSkipsAChildThatASiblingsHookDestroyedAtOnce) {
  engine().types().Register<Reaper>("Reaper");
  // The root starts inactive so that nothing wakes during Spawn, and the whole walk takes place
  // inside the SetActive below.
  GameObject* root = Spawn(R"({"name":"Root","active":false,"children":[
    {"name":"A","components":[{"type":"Reaper"}]},
    {"name":"Doomed","components":[{"type":"Tracer","label":"doomed"}]},
    {"name":"C","components":[{"type":"Tracer","label":"c"}]}]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  EXPECT_TRUE(Take().empty());
  root->SetActive(true);
  // A's Awake makes the Newcomer, which wakes at once as "t", and then C has its turn. Doomed
  // never woke, so it leaves no entry, not even OnDestroy. The Newcomer appears once although it
  // is by now a child of the root, so the walk must not wake it a second time.
  EXPECT_EQ(Take(), (std::vector<std::string>{"t.Awake", "t.OnEnable", "c.Awake", "c.OnEnable"}));
  EXPECT_EQ(root->transform()->Find("Doomed"), nullptr);
  ASSERT_NE(root->transform()->Find("Newcomer"), nullptr);
}
