// Buttons: template calls stay and code listeners go with RemoveAllListeners, listeners bound to
// an owner stop with it, the conditions of a click, clones, bad calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/ui/Button.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Checks what a button's click event calls, in which order and under which conditions. The fixture
// loads a scene whose button has two calls written in the template, and the tests add listeners
// from code, then click through the pointer driver or call Press directly. Handlers and listeners
// write to one trace, reached through this global pointer because captureless lambdas and the
// Receiver component have no access to the fixture. Take empties the trace, so each comparison
// sees just what happened since the last one.
std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

class Receiver : public Behaviour {
 public:
  int hits = 0;
  void OnHit() {
    ++hits;
    Trace("OnHit");
  }
  void OnValue(int v) { Trace("OnValue:" + std::to_string(v)); }
  // Ties the method names used in templates to member functions. A call in "onClick" finds its
  // handler through these strings, so they must match the scene text.
  static void Describe(TypeBuilder<Receiver>& b) {
    b.Message("OnHit", &Receiver::OnHit).Message("OnValue", &Receiver::OnValue);
  }
};

// A 200x100 button in the screen centre (540, 960) with a full-size label on top of it, and a
// receiver its template calls.
constexpr const char* kScene = R"({"name":"Root","children":[
  {"name":"Receiver","components":[{"type":"Receiver"}]},
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"CanvasScaler"}],"children":[
    {"name":"Ok","components":[{"type":"RectTransform","sizeDelta":[200,100]},{"type":"Image"},
      {"type":"Button","onClick":[{"target":"Receiver","method":"OnHit"},{"target":"Receiver","method":"OnValue","argument":7}]}],
     "children":[{"name":"Label","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                               {"type":"Text","text":"OK"}]}]}]}]})";

class UiButtonTest : public testing_support::SceneFixture {
 protected:
  // The order matters: the trace must be in place before any handler can run, and Receiver must be
  // registered before the scene that names it is loaded.
  UiButtonTest() : pointer(engine()) {
    g_trace = &trace;
    engine().types().Register<Receiver>("Receiver");
    root = Spawn(kScene);
    // A googletest ASSERT can't be used in a constructor, so a failed load is only noted here and
    // each test asserts on the button before using it.
    EXPECT_NE(root, nullptr) << log().Dump();
    if (root) button = root->transform()->Find("Canvas/Ok")->game_object()->GetComponent<Button>();
  }
  // Runs before the members are destroyed, so the global never points at a dead vector.
  ~UiButtonTest() override { g_trace = nullptr; }
  std::vector<std::string> Take() {
    auto t = trace;
    trace.clear();
    return t;
  }

  std::vector<std::string> trace;
  testing_support::PointerDriver pointer;
  GameObject* root = nullptr;
  Button* button = nullptr;
  const Vector2 centre{540, 960};
  // Well clear of the button, which covers x 440 to 640 and y 910 to 1010.
  const Vector2 outside{100, 100};
};

TEST_F(UiButtonTest, TemplateCallsStayWhenCodeListenersAreRemoved) {
  ASSERT_NE(button, nullptr);
  button->on_click().AddListener([] { Trace("code"); });
  // The pointer lands on the label; the click goes up to the button.
  pointer.Click(centre);
  // Template calls run first, in the order they are written, and code listeners after them.
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnHit", "OnValue:7", "code"}));

  button->on_click().RemoveAllListeners();
  EXPECT_EQ(button->on_click().GetPersistentEventCount(), 2);
  // The two counts are separate: listener_count leaves out the template's calls, so it is 0 while
  // the persistent count stays at 2.
  EXPECT_EQ(button->on_click().listener_count(), 0);
  pointer.Click(centre);
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnHit", "OnValue:7"}));
}

TEST_F(UiButtonTest, ListenersReplacedDuringAClickTakeEffectFromTheNextClick) {
  ASSERT_NE(button, nullptr);
  button->on_click().RemoveAllListeners();
  // The listener removes itself while it is running. The first Press still works through the
  // listeners it started with, so "second" is absent until the next one.
  button->on_click().AddListener([this] {
    Trace("first");
    // What a screen's "replace this button's handler" does, here from inside a click.
    button->on_click().RemoveAllListeners();
    button->on_click().AddListener([] { Trace("second"); });
  });
  button->Press();
  button->Press();
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnHit", "OnValue:7", "first", "OnHit", "OnValue:7", "second"}));
}

TEST_F(UiButtonTest, ListenersBoundToAnOwnerStopWhenItIsDestroyed) {
  ASSERT_NE(button, nullptr);
  GameObject* owner = engine().CreateGameObject("Owner");
  // The owner is passed beside the callback, which itself uses nothing of it. The binding alone
  // decides how long the listener lasts.
  button->on_click().AddListener(Ref<Object>(owner), [] { Trace("owned"); });
  button->on_click().AddListener([] { Trace("free"); });
  EXPECT_EQ(button->on_click().listener_count(), 2);
  Destroy(owner);
  Step();
  // The bound listener is gone from the count after the frame, before another press has had a
  // chance to drop it.
  EXPECT_EQ(button->on_click().listener_count(), 1);
  Take();
  button->Press();
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnHit", "OnValue:7", "free"}));
}

TEST_F(UiButtonTest, AClickNeedsPressAndReleaseOnAnInteractableButton) {
  ASSERT_NE(button, nullptr);
  auto* receiver = root->transform()->Find("Receiver")->game_object()->GetComponent<Receiver>();

  pointer.Down(centre);
  EXPECT_EQ(button->current_selection_state(), Button::SelectionState::Pressed);
  EXPECT_TRUE(button->CurrentTint() == button->colors().pressed_color);
  // The press began on the button but ends off it, which returns it to Normal without a hit.
  pointer.Move(outside);
  pointer.Up(outside);  // released elsewhere: no click
  EXPECT_EQ(button->current_selection_state(), Button::SelectionState::Normal);
  EXPECT_EQ(receiver->hits, 0);

  pointer.Down(outside);
  pointer.Move(centre);
  pointer.Up(centre);  // pressed elsewhere: no click
  EXPECT_EQ(receiver->hits, 0);

  // Being not interactable blocks both routes, the routed pointer click and the direct Press call.
  button->set_interactable(false);
  pointer.Click(centre);
  EXPECT_EQ(receiver->hits, 0);
  EXPECT_EQ(button->current_selection_state(), Button::SelectionState::Disabled);
  button->Press();
  EXPECT_EQ(receiver->hits, 0);

  button->set_interactable(true);
  // An inactive object also ignores Press, even though the button is interactable again.
  button->game_object()->SetActive(false);
  button->Press();
  EXPECT_EQ(receiver->hits, 0);
  button->game_object()->SetActive(true);
  // The same click now counts. This shows that the zeros above came from the conditions and not
  // from a receiver that can't be reached.
  pointer.Click(centre);
  EXPECT_EQ(receiver->hits, 1);
}

TEST_F(UiButtonTest, ClonesKeepTemplateCallsAimedAtTheCopyAndNoCodeListeners) {
  ASSERT_NE(button, nullptr);
  button->on_click().AddListener([] { Trace("code"); });
  // The whole root is cloned, so the copy holds its own Receiver for the path in its template
  // calls to find.
  Ref<GameObject> copy = Instantiate(*root);
  ASSERT_TRUE(copy);
  auto* copy_button = copy->transform()->Find("Canvas/Ok")->game_object()->GetComponent<Button>();
  EXPECT_EQ(copy_button->on_click().listener_count(), 0);
  copy_button->Press();
  EXPECT_EQ(copy->transform()->Find("Receiver")->game_object()->GetComponent<Receiver>()->hits, 1);
  // The original's counter stays at 0, so the copied calls don't point back at the object they
  // were cloned from.
  EXPECT_EQ(root->transform()->Find("Receiver")->game_object()->GetComponent<Receiver>()->hits, 0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnHit", "OnValue:7"}));
}

TEST_F(UiButtonTest, BadCallsFailTheLoadOrWarnWhenNothingHandlesThem) {
  struct Case {
    const char* call;
    const char* want;
  };
  const Case cases[] = {
      {R"({"target":""})", "field \"onClick\": element 0: missing \"method\""},
      {R"({"target":"Nowhere","method":"OnHit"})",
       "field \"onClick\": element 0: \"target\": no object at path \"Nowhere\""},
      {R"({"target":"","method":"OnHit","argument":[1]})",
       "\"argument\": expected an integer, a number or a string, got array"},
      {R"({"target":"","method":"OnHit","when":"now"})", "\"when\": unknown key"},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that a message left by an earlier one can't satisfy the check.
    log().Clear();
    // A malformed call makes the whole load fail with a null result, and the error names the
    // element and key at fault.
    EXPECT_EQ(Spawn(std::string(R"({"name":"B","components":[{"type":"Button","onClick":[)") + c.call + "]}]}"),
              nullptr);
    EXPECT_TRUE(log().Contains(LogLevel::Error, c.want)) << c.call << "\n" << log().Dump();
  }

  GameObject* b =
      Spawn(R"({"name":"B","components":[{"type":"Button","onClick":[{"target":"","method":"Missing"}]}]})");
  // An unknown method name is no load error. It is looked up when the call is made, so the object
  // spawns and the warning comes from Press.
  ASSERT_NE(b, nullptr) << log().Dump();
  b->GetComponent<Button>()->Press();
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no handler \"Missing\" on \"B\"")) << log().Dump();
}

TEST_F(UiButtonTest, ACodeListenerThatThrowsIsLoggedAndTheOthersStillRun) {
  ASSERT_NE(button, nullptr);
  // Added ahead of the "after" listener, so that one runs only if the exception is caught for each
  // listener and not for the whole click.
  button->on_click().AddListener([] { throw std::runtime_error("boom"); });
  button->on_click().AddListener([] { Trace("after"); });
  pointer.Click(centre);
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnHit", "OnValue:7", "after"}));
  EXPECT_TRUE(log().Contains(LogLevel::Exception, "boom")) << log().Dump();
}

}  // namespace
