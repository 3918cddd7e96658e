// Pointer routing: hit tests in draw order (sort order, hierarchy, raycast flags, activity),
// event-trigger entries and drag deltas, the pointer-over-UI query, timing within the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Follows pointer input from the driver through hit testing to event triggers and on to the
// frame's Update. Each test spawns its own canvas, attaches listeners that write text lines to a
// shared trace, drives the pointer and compares the lines in order. HitNames looks at the hit test
// alone, while Record and Take show which events arrive and with what data. The global pointer
// lets free functions and components write to the running fixture's trace, and it is null outside
// a test.
std::vector<std::string>* g_trace = nullptr;
void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

const char* TypeName(PointerEventType t) {
  switch (t) {
    case PointerEventType::PointerDown: return "down";
    case PointerEventType::PointerUp: return "up";
    case PointerEventType::PointerClick: return "click";
    case PointerEventType::Drag: return "drag";
    case PointerEventType::BeginDrag: return "begin";
    case PointerEventType::EndDrag: return "end";
  }
  // Reached only by a value with no case above.
  return "?";
}

// Coordinates are cut to whole numbers, which keeps the expected strings short. The tests use
// whole pixels, so nothing they check is lost.
std::string V(Vector2 v) {
  std::string s = "(";  // appended, not "(" + ...: g++ 12 -O3 warns falsely about that form (-Wrestrict)
  s += std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + ")";
  return s;
}

// Records what the frame's Update sees of the pointer.
class UpdateProbe : public Behaviour {
 public:
  void Update() override {
    // The frame number goes into the line so that a test can show the UI event and this one fell
    // in the same frame, and not just in this order.
    if (Input::GetMouseButtonDown(0)) Trace("Update sees down in frame " + std::to_string(Time::frame_count()));
  }
};

class Receiver : public Behaviour {
 public:
  void OnHit() { Trace("template call"); }
  static void Describe(TypeBuilder<Receiver>& b) { b.Message("OnHit", &Receiver::OnHit); }
};

class UiEventsTest : public testing_support::SceneFixture {
 protected:
  // Registers the component but loads no scene. The pointer-over-UI test depends on that, as it
  // begins with no event system.
  UiEventsTest() : pointer(engine()) {
    g_trace = &trace;
    engine().types().Register<Receiver>("Receiver");
  }
  ~UiEventsTest() override { g_trace = nullptr; }
  std::vector<std::string> Take() {
    auto t = trace;
    trace.clear();
    return t;
  }
  // The path must lead to an existing object, since the result is used straight away.
  GameObject* At(GameObject* root, const char* path) { return root->transform()->Find(path)->game_object(); }
  // Names come in the order the raycast returns them, topmost first. Without an event system the
  // list is empty.
  std::vector<std::string> HitNames(Vector2 p) {
    std::vector<std::string> names;
    if (EventSystem* es = EventSystem::current())
      for (const RaycastResult& r : es->RaycastAll(p)) names.push_back(r.game_object->name());
    return names;
  }
  // Records every event type an object's trigger receives, with its data.
  void Record(GameObject* go, bool with_data = false) {
    // An object keeps a single trigger: one that is already there is reused and gains further
    // listeners.
    auto* t = go->GetComponent<EventTrigger>();
    if (!t) t = go->AddComponent<EventTrigger>();
    // Copied out because the listeners capture it by value and run long after this function has
    // returned.
    std::string name = go->name();
    for (auto type : {PointerEventType::PointerDown, PointerEventType::PointerUp, PointerEventType::PointerClick,
                      PointerEventType::BeginDrag, PointerEventType::Drag, PointerEventType::EndDrag})
      t->AddListener(type, Ref<Object>(go), [name, type, with_data](const PointerEventData& d) {
        std::string s = name + " " + TypeName(type);
        if (with_data) s += " at " + V(d.position) + " delta " + V(d.delta) + " from " + V(d.press_position);
        if (d.canceled) s += " (canceled)";
        Trace(s);
      });
  }

  std::vector<std::string> trace;
  testing_support::PointerDriver pointer;
};

// 1080x1920 screen. "Back" fills the screen; "First" and "Second" overlap at the centre; "Left"
// sits at the left edge; "Touch" is an invisible area at the top.
constexpr const char* kMain = R"({"name":"Main","components":[{"type":"Canvas","sortingOrder":0}],"children":[
  {"name":"Back","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},{"type":"Image"}]},
  {"name":"First","components":[{"type":"RectTransform","sizeDelta":[300,300]},{"type":"Image"}]},
  {"name":"Second","components":[{"type":"RectTransform","sizeDelta":[200,200]},{"type":"Image"}]},
  {"name":"Touch","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,200]},
                                {"type":"RaycastTarget"}]}]})";

TEST_F(UiEventsTest, TheTopmostRaycastTargetInDrawOrderIsHit) {
  GameObject* main = Spawn(kMain);
  ASSERT_NE(main, nullptr) << log().Dump();
  const Vector2 centre{540, 960};
  // Later siblings draw over earlier ones, so the last square in the template is hit first and the
  // full-screen image last.
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Second", "First", "Back"}));

  At(main, "Second")->GetComponent<Image>()->set_raycast_target(false);
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"First", "Back"})) << "not a raycast target";
  // Each change is undone before the next, so every check tests one reason for being skipped by
  // itself.
  At(main, "Second")->GetComponent<Image>()->set_raycast_target(true);
  At(main, "Second")->GetComponent<Image>()->set_enabled(false);
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"First", "Back"})) << "disabled graphic";
  At(main, "Second")->GetComponent<Image>()->set_enabled(true);
  At(main, "Second")->SetActive(false);
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"First", "Back"})) << "inactive object";
  At(main, "Second")->SetActive(true);

  // A canvas earlier in the hierarchy but with a higher sort order draws on top ...
  GameObject* popup = Spawn(R"({"name":"PopupCanvas","components":[{"type":"Canvas","sortingOrder":1}],"children":[
    {"name":"Popup","components":[{"type":"RectTransform","sizeDelta":[100,100]},{"type":"Image"}]}]})");
  ASSERT_NE(popup, nullptr) << log().Dump();
  // As the first sibling it would lie beneath the main canvas if hierarchy order decided. Its
  // place on top can then come only from the sort order, 1 against 0.
  popup->transform()->SetAsFirstSibling();
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Popup", "Second", "First", "Back"}));
  // ... and with a lower one below everything of the other canvas.
  popup->GetComponent<Canvas>()->set_sorting_order(-1);
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Second", "First", "Back", "Popup"}));
  popup->GetComponent<Canvas>()->set_enabled(false);
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Second", "First", "Back"})) << "disabled canvas";

  // A nested canvas draws with its parent unless it overrides the sort order.
  GameObject* nested = Spawn(R"({"name":"Nested","components":[{"type":"Canvas","sortingOrder":5},
    {"type":"RectTransform","sizeDelta":[50,50]},{"type":"Image"}]})");
  ASSERT_NE(nested, nullptr);
  nested->transform()->SetParent(main->transform(), false);
  nested->transform()->SetAsFirstSibling();
  // Its own sort order of 5 is ignored while nested. As the first child of the main canvas it is
  // drawn before Back and so ends up beneath it.
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Second", "First", "Back", "Nested"}));
  nested->GetComponent<Canvas>()->set_override_sorting(true);
  // With the override on, the 5 counts against the main canvas's 0, and the nested canvas moves
  // from last to first.
  EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Nested", "Second", "First", "Back"}));

  // The invisible area takes hits without drawing anything.
  EXPECT_EQ(HitNames({540, 1850}), (std::vector<std::string>{"Touch", "Back"}));
  // The invisible area is still in the draw list, which is where its place among the hits comes
  // from. It just produces no geometry.
  for (const UiDrawItem& item : EventSystem::current()->DrawList())
    EXPECT_EQ(item.graphic->DrawsGeometry(), item.graphic->name() != "Touch") << item.graphic->name();
}

TEST_F(UiEventsTest, OnlyTheTopmostElementReceivesThePress) {
  GameObject* main = Spawn(kMain);
  ASSERT_NE(main, nullptr) << log().Dump();
  // All three overlapping elements listen, so an event that leaked through to a lower one would
  // appear in the trace.
  for (const char* n : {"Back", "First", "Second"}) Record(At(main, n));
  pointer.Click({540, 960});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Second down", "Second up", "Second click"}));
  // Second reaches x 640 and First x 690, so 660 falls between the two edges.
  pointer.Click({540 + 120, 960});  // outside Second, inside First
  EXPECT_EQ(Take(), (std::vector<std::string>{"First down", "First up", "First click"}));
  // Released over another element: the pressed one gets its up, nobody a click.
  pointer.Down({540, 960});
  // The release is also a movement of 120 pixels. It therefore begins a drag and delivers it to
  // the pressed element before the up, even with no separate move.
  pointer.Up({540 + 120, 960});
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"Second down", "Second begin", "Second drag", "Second up", "Second end"}));
}

TEST_F(UiEventsTest, ACancelledPressEndsMarkedCancelledAndNeverClicks) {
  GameObject* main = Spawn(kMain);
  ASSERT_NE(main, nullptr) << log().Dump();
  Record(At(main, "Second"));
  pointer.Down({540, 960});
  // Queue only stores the event; the Step that follows runs the frame that delivers it.
  pointer.Queue(PointerEventKind::Cancel, {540, 960});
  pointer.Step();
  // The pointer never moved, so no drag was begun and there is no end to report.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Second down", "Second up (canceled)"}));
  pointer.Down({540, 960});
  pointer.Move({550, 960});
  pointer.Queue(PointerEventKind::Cancel, {550, 960});
  pointer.Step();
  // A drag that was under way is closed too. Both closing events carry the mark, so a handler can
  // tell them from a normal release.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Second down", "Second begin", "Second drag", "Second up (canceled)",
                                              "Second end (canceled)"}));
  // An ordinary click afterwards shows that nothing of the cancelled press, neither its target nor
  // its mark, is carried over.
  pointer.Click({540, 960});
  EXPECT_EQ(Take(), (std::vector<std::string>{"Second down", "Second up", "Second click"}))
      << "the next press is whole";
}

TEST_F(UiEventsTest, DragDeltasAndPressPositionsReachTheTrigger) {
  GameObject* main = Spawn(kMain);
  ASSERT_NE(main, nullptr) << log().Dump();
  // Only the full-screen element is recorded, this time with positions, as the whole path stays on
  // it.
  Record(At(main, "Back"), true);
  pointer.Down({100, 100});
  pointer.Move({120, 110});
  pointer.Move({120, 110});  // no movement, no drag
  pointer.Move({140, 120});
  // Two moves in one frame arrive as one drag spanning both.
  pointer.Queue(PointerEventKind::Move, {150, 125});
  // From the last drag at (140, 120) to (160, 130) makes a single delta of (20, 10). The point
  // between, (150, 125), is never reported.
  pointer.Queue(PointerEventKind::Move, {160, 130});
  pointer.Step();
  pointer.Up({170, 130});  // the last stretch is dragged before the release
  // The press position stays at (100, 100) throughout, while each delta counts from the event
  // before. The remaining (10, 0) goes to a drag, so up, click and end carry zero. The click still
  // comes after a drag, because press and release were on the same element.
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        "Back down at (100,100) delta (0,0) from (100,100)",
                        "Back begin at (120,110) delta (20,10) from (100,100)",
                        "Back drag at (120,110) delta (20,10) from (100,100)",
                        "Back drag at (140,120) delta (20,10) from (100,100)",
                        "Back drag at (160,130) delta (20,10) from (100,100)",
                        "Back drag at (170,130) delta (10,0) from (100,100)",
                        "Back up at (170,130) delta (0,0) from (100,100)",
                        "Back click at (170,130) delta (0,0) from (100,100)",
                        "Back end at (170,130) delta (0,0) from (100,100)",
                    }));
}

TEST_F(UiEventsTest, EntriesOfADestroyedOwnerStopAndNewEntriesWaitForTheNextEvent) {
  GameObject* main = Spawn(kMain);
  ASSERT_NE(main, nullptr) << log().Dump();
  auto* trigger = At(main, "Back")->AddComponent<EventTrigger>();
  // Two "players" in turn register on the same input surface.
  GameObject* old_player = engine().CreateGameObject("OldPlayer");
  GameObject* new_player = engine().CreateGameObject("NewPlayer");
  trigger->AddListener(PointerEventType::PointerDown, Ref<Object>(old_player),
                       [](const PointerEventData&) { Trace("old"); });
  // This listener adds another to the very list being run. The first press must not reach the
  // addition, or "late" would already appear there.
  trigger->AddListener(PointerEventType::PointerDown, Ref<Object>(new_player),
                       [trigger, new_player](const PointerEventData&) {
                         Trace("new");
                         trigger->AddListener(PointerEventType::PointerDown, Ref<Object>(new_player),
                                              [](const PointerEventData&) { Trace("late"); });
                       });
  // Destroyed before any press, so its entry never runs, though nobody removed it from the
  // trigger.
  Destroy(old_player);
  pointer.Down({100, 100});
  EXPECT_EQ(Take(), (std::vector<std::string>{"new"}));
  pointer.Up({100, 100});
  pointer.Down({100, 100});
  // The second press runs the "late" entry added by the first. It also adds one more, which again
  // has to wait, so "late" appears once and not twice.
  EXPECT_EQ(Take(), (std::vector<std::string>{"new", "late"}));
}

TEST_F(UiEventsTest, TemplateEntriesCallHandlersByName) {
  GameObject* root = Spawn(R"({"name":"Root","children":[{"name":"Receiver","components":[{"type":"Receiver"}]},
    {"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"Pad","components":[
      {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},{"type":"RaycastTarget"},
      {"type":"EventTrigger","triggers":[{"eventID":"PointerUp","callback":[{"target":"Receiver","method":"OnHit"}]}]}]}]}]})");
  ASSERT_NE(root, nullptr) << log().Dump();
  // The template's entry is for PointerUp, so the press alone must call nothing.
  pointer.Down({10, 10});
  EXPECT_TRUE(Take().empty());
  pointer.Up({10, 10});
  EXPECT_EQ(Take(), (std::vector<std::string>{"template call"}));

  // An unknown event name fails the whole load, and the error lists the names that are accepted.
  EXPECT_EQ(Spawn(R"({"name":"T","components":[{"type":"EventTrigger","triggers":[{"eventID":"Hover"}]}]})"), nullptr);
  EXPECT_TRUE(
      log().Contains(LogLevel::Error, "field \"triggers\": element 0: \"eventID\": expected one of \"PointerDown\""))
      << log().Dump();
}

TEST_F(UiEventsTest, PointerEventsComeBeforeUpdateInTheFrameTheInputArrives) {
  GameObject* main = Spawn(kMain);
  ASSERT_NE(main, nullptr) << log().Dump();
  // The probe reads the same press by polling Input in its Update, to set against the event that
  // reaches the trigger.
  main->AddComponent<UpdateProbe>();
  At(main, "Back")
      ->AddComponent<EventTrigger>()
      ->AddListener(PointerEventType::PointerDown, nullptr,
                    [](const PointerEventData&) { Trace("UI down in frame " + std::to_string(Time::frame_count())); });
  // An empty frame goes first, so the press falls in frame 2 and the expected number can't be a
  // count that has not moved yet.
  pointer.Step();
  pointer.Down({10, 10});
  // Both lines name the same frame, with the UI first. An Update can thus rely on the UI having
  // handled the press already.
  EXPECT_EQ(Take(), (std::vector<std::string>{"UI down in frame 2", "Update sees down in frame 2"}));
}

TEST_F(UiEventsTest, PointerOverUiFollowsThePointer) {
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "no event system yet";
  GameObject* c = Spawn(R"({"name":"C","components":[{"type":"Canvas"}],"children":[
    {"name":"Left","components":[{"type":"RectTransform","anchorMin":[0,0.5],"anchorMax":[0,0.5],"pivot":[0,0.5],"sizeDelta":[200,200]},{"type":"Image"}]},
    {"name":"Area","components":[{"type":"RectTransform","anchorMin":[1,0.5],"anchorMax":[1,0.5],"pivot":[1,0.5],"sizeDelta":[200,200]},{"type":"RaycastTarget"}]}]})");
  ASSERT_NE(c, nullptr) << log().Dump();
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "no pointer yet";
  // The left image covers x 0 to 200 and y 860 to 1060. The area at the right edge covers x 880 to
  // 1080 at the same height, and the middle is empty.
  pointer.Move({100, 960});
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  pointer.Move({540, 960});
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  pointer.Move({1000, 960});
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject()) << "an invisible area counts";
  // The pointer stays where it is and no frame is stepped, yet the answer changes at once. The
  // query looks at the present state of the scene and not at a stored hit.
  At(c, "Area")->SetActive(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
  pointer.Move({100, 960});
  // The pointer is back over the image, which is still drawn. Turning off its raycast flag is
  // enough for it not to count.
  At(c, "Left")->GetComponent<Image>()->set_raycast_target(false);
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
