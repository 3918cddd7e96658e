// Templates: load, nested templates with overrides, clone with reference remap, messages, bad data.
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Checks how JSON templates turn into object trees, how trees are cloned, and what is reported
// when the data is bad. A probe component with one field of each kind is registered by name in the
// fixture, which has to happen before a template can mention it. Templates then fill the probe
// through the fields it describes, resolve object paths into references and wake the finished
// tree. Failing cases are judged by the logged message and by the number of objects left, and the
// last tests cover which resource paths may be read.
enum class Mode { Off = 0, On = 1 };

// The component the templates build. What Describe lists can be set from JSON; the counters
// outside it record what happened to the probe at run time.
class TestProbe : public Behaviour {
 public:
  float speed = 0.0f;
  int count = 0;
  std::string label;
  Vector3 offset;
  Color tint;
  Mode mode = Mode::Off;
  Ref<GameObject> target;
  Ref<TestProbe> peer;
  std::vector<Ref<Transform>> others;
  std::shared_ptr<const TextAsset> text;
  // Left out of Describe, so a template cannot set it and a clone starts again from 0.
  int pings = 0;
  int last_arg = 0;
  // Stays -1 unless Awake finds a probe on the target, which separates a missing target from a
  // speed of 0.
  int awake_seen_target_speed = -1;

  void Awake() override {
    // Every object of the tree exists with its fields set before the first Awake.
    if (target)
      if (auto* p = target->GetComponent<TestProbe>()) awake_seen_target_speed = static_cast<int>(p->speed);
  }
  void Ping() { ++pings; }
  void PingWith(int v) { last_arg = v; }

  // The names given here are the keys a template uses and the messages that can be sent. A key not
  // listed is an error, and cloning copies the listed fields, so a new member has to be added here
  // to take part in either.
  static void Describe(TypeBuilder<TestProbe>& b) {
    b.Field("speed", &TestProbe::speed)
        .Field("count", &TestProbe::count)
        .Field("label", &TestProbe::label)
        .Field("offset", &TestProbe::offset)
        .Field("tint", &TestProbe::tint)
        .Field("mode", &TestProbe::mode)
        .Field("target", &TestProbe::target)
        .Field("peer", &TestProbe::peer)
        .Field("others", &TestProbe::others)
        .Field("text", &TestProbe::text)
        .Message("Ping", &TestProbe::Ping)
        .Message("PingWith", &TestProbe::PingWith);
  }
};

class TemplateTest : public testing_support::SceneFixture {
 protected:
  // The base fixture has built the engine by now, so the type is known before a test body spawns
  // anything.
  TemplateTest() { engine().types().Register<TestProbe>("TestProbe"); }
};

TEST_F(TemplateTest, LoadsEveryFieldKindAndResolvesReferencesBeforeAwake) {
  // Covers one value of each kind. References are paths from the object that holds the component,
  // and the empty path in others means that object itself. The mode is given as a number.
  GameObject* go = Spawn(R"({"name":"Root","layer":3,"position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2],
    "components":[{"type":"TestProbe","speed":2.5,"count":-4,"label":"x","offset":[1,0,-1],
      "tint":"#FF000080","mode":1,"target":"Child","peer":"Child","others":["", "Child"],
      "text":"Test/Crate","enabled":false}],
    "children":[{"name":"Child","components":[{"type":"TestProbe","speed":7}]}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  auto* p = go->GetComponent<TestProbe>();
  EXPECT_EQ(go->layer(), 3);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, -4);
  EXPECT_EQ(p->label, "x");
  EXPECT_TRUE(p->offset == Vector3(1, 0, -1));
  // The last two hex digits are alpha: 80 is 128, about half.
  EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(p->mode, Mode::On);
  EXPECT_FALSE(p->enabled());
  GameObject* child = go->transform()->Find("Child")->game_object();
  EXPECT_EQ(p->target.get(), child);
  EXPECT_EQ(p->peer.get(), child->GetComponent<TestProbe>());
  ASSERT_EQ(p->others.size(), 2u);
  EXPECT_EQ(p->others[0].get(), go->transform());
  ASSERT_NE(p->text, nullptr);
  // The asset holds the raw text of the resource file, which mentions the crate by name.
  EXPECT_NE(p->text->text.find("Crate"), std::string::npos);
  // The target is the child, whose speed is 7, so the child's fields were already set when the
  // root woke. Awake ran although the probe was loaded disabled.
  EXPECT_EQ(p->awake_seen_target_speed, 7);
  EXPECT_NEAR(go->transform()->euler_angles().y, 90.0f, 1e-3f);
}

TEST_F(TemplateTest, NestedTemplatesWithOverridesKeepTheirOwnReferences) {
  GameObject* stack = SpawnResource("Test/Stack");
  ASSERT_NE(stack, nullptr) << log().Dump();
  Transform* bottom = stack->transform()->Find("Bottom");
  Transform* top = stack->transform()->Find("Top");
  // Both finds can give null, so this stops the test before the pointers are used.
  ASSERT_TRUE(bottom && top);
  EXPECT_EQ(top->game_object()->tag(), "Rock");
  EXPECT_TRUE(top->local_position() == Vector3(0, 2, 0));
  // Inside each copy the crate's own reference points at its own lid.
  EXPECT_EQ(bottom->GetComponent<TestProbe>()->target.get(), bottom->Find("Lid")->game_object());
  EXPECT_EQ(top->GetComponent<TestProbe>()->target.get(), top->Find("Lid")->game_object());
  // The override changed only the top copy, and its reference resolves from the outer root.
  auto* top_lid = top->Find("Lid")->GetComponent<TestProbe>();
  EXPECT_FLOAT_EQ(top_lid->speed, 9.0f);
  // The override's path is read from the stack's root, so the lid in the top copy can point at the
  // bottom crate, outside its own template.
  EXPECT_EQ(top_lid->target.get(), bottom->game_object());
  EXPECT_FALSE(top->Find("Lid")->game_object()->active_self());
  // The bottom copy keeps the speed from the crate's template, so overriding one copy leaves the
  // shared template alone.
  EXPECT_FLOAT_EQ(bottom->Find("Lid")->GetComponent<TestProbe>()->speed, 2.0f);
  EXPECT_EQ(stack->GetComponent<TestProbe>()->target.get(), top->Find("Lid")->game_object());
}

TEST_F(TemplateTest, CloneCopiesSerialisedFieldsAndRemapsInsideReferencesOnly) {
  GameObject* outside = engine().CreateGameObject("Outside");
  GameObject* src = Spawn(R"({"name":"Src","components":[{"type":"TestProbe","speed":3,"target":"Kid","peer":"Kid"}],
    "children":[{"name":"Kid","active":false,"components":[{"type":"TestProbe"}]}]})");
  ASSERT_NE(src, nullptr);
  auto* sp = src->GetComponent<TestProbe>();
  sp->pings = 5;  // not a serialised field: not copied
  // Points outside the tree being cloned, to be told apart from the references to Kid inside it.
  sp->others = {outside->transform()};
  Ref<GameObject> copy = Instantiate(*src);
  ASSERT_TRUE(copy);
  auto* cp = copy->GetComponent<TestProbe>();
  GameObject* kid_copy = copy->transform()->Find("Kid")->game_object();
  EXPECT_FLOAT_EQ(cp->speed, 3.0f);
  EXPECT_EQ(cp->pings, 0);
  // The reference was to the source's Kid and now leads to the copy's Kid, as does peer, which
  // names a component and not an object.
  EXPECT_EQ(cp->target.get(), kid_copy);
  EXPECT_EQ(cp->peer.get(), kid_copy->GetComponent<TestProbe>());
  // There is no counterpart of an outside object in the copy, so the reference stays as it was.
  EXPECT_EQ(cp->others[0].get(), outside->transform());
  EXPECT_FALSE(kid_copy->active_self());
  // Cloning by component gives back the matching component of the new copy, not the object.
  TestProbe* comp_copy = Instantiate(*sp);
  ASSERT_NE(comp_copy, nullptr);
  EXPECT_NE(comp_copy, sp);
  EXPECT_FLOAT_EQ(comp_copy->speed, 3.0f);
}

TEST_F(TemplateTest, SendAndBroadcastMessageCallRegisteredHandlers) {
  GameObject* go = Spawn(R"({"name":"M","components":[{"type":"TestProbe"}],
    "children":[{"name":"A","components":[{"type":"TestProbe"}]},{"name":"B","active":false,"components":[{"type":"TestProbe"}]}]})");
  ASSERT_NE(go, nullptr);
  // Reaches the components of this one object; the result tells whether a handler took the
  // message.
  EXPECT_TRUE(go->SendMessage("Ping"));
  EXPECT_FALSE(go->SendMessage("Nope"));
  go->BroadcastMessage("Ping");
  go->BroadcastMessage("PingWith", 42);
  // One ping from SendMessage and one from BroadcastMessage. A is reached by the broadcast alone,
  // so it has 1, and the inactive B is skipped.
  EXPECT_EQ(go->GetComponent<TestProbe>()->pings, 2);
  EXPECT_EQ(go->transform()->Find("A")->GetComponent<TestProbe>()->pings, 1);
  EXPECT_EQ(go->transform()->Find("A")->GetComponent<TestProbe>()->last_arg, 42);
  EXPECT_EQ(go->transform()->Find("B")->GetComponent<TestProbe>()->pings, 0);
}

TEST_F(TemplateTest, BadDataNamesFileObjectAndFieldAndLeavesNothingBehind) {
  // fragment is the part of the log message that must lead the reader to the fault: the file, the
  // path of the object such as R/C, the component and the field, as far as they apply. The
  // template loop spells out its chain of files.
  struct Case {
    const char* json;
    const char* fragment;
  } cases[] = {
      {R"({"name":"R","components":[{"type":"TestProbe","speed":"fast"}]})",
       R"(test.json: object "R": component "TestProbe": field "speed": expected a number)"},
      {R"({"name":"R","children":[{"name":"C","components":[{"type":"TestProbe","bogus":1}]}]})",
       R"(object "R/C": component "TestProbe": field "bogus": unknown field)"},
      {R"({"name":"R","components":[{"type":"NoSuchType"}]})", R"(unknown component type "NoSuchType")"},
      {R"({"name":"R","colour":1})", R"(unknown key "colour")"},
      {R"({"name":"R","components":[{"type":"TestProbe","target":"Missing/Child"}]})",
       R"(field "target": no object at path "Missing/Child")"},
      {R"({"name":"R","components":[{"type":"TestProbe","count":1.5}]})", R"(field "count": expected an integer)"},
      {R"({"name":"R","components":[{"type":"TestProbe","offset":[1,2]}]})",
       R"(field "offset": expected an array of 3 numbers)"},
      {R"({"name":"R","components":[{"type":"TestProbe","tint":"#12"}]})", R"(field "tint")"},
      {R"({"name":"R","components":[{"type":"TestProbe","text":"../etc/passwd"}]})", R"(not allowed)"},
      {R"({"name":"R","children":[{"template":"Test/Missing"}]})", R"(resource "Test/Missing": not found)"},
      {R"({"name":"R","children":[{"template":"Test/Crate","overrides":{"Nope":{}}}]})",
       R"(override of unknown child "Nope")"},
      {R"({"name":"R","children":[{"template":"Test/Loop"}]})",
       R"(test.json: template Test/Loop.json includes itself (test.json -> Test/Loop.json -> Test/Loop.json))"},
      {R"({"name":"R","position":[0,0,0],"components":[{"type":"TestProbe","others":["", 5]}]})",
       R"(field "others": element 1)"},
      {R"({"name":"R",)", R"(malformed JSON)"},
      // A second "children" list would silently replace the first one.
      {R"({"name":"R","children":[{"name":"T","children":[{"name":"A"}],"children":[]}]})",
       R"(test.json: key "children" in "children" appears twice)"},
      {R"([[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]])",
       R"(nested deeper)"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or a message left by an earlier one could satisfy the check.
    log().Clear();
    // Counted before building so that a tree given up halfway shows: a child with a bad field must
    // not leave its parent behind.
    std::size_t before = engine().object_count();
    EXPECT_EQ(Spawn(c.json), nullptr) << c.json;
    EXPECT_TRUE(log().Contains(LogLevel::Error, c.fragment)) << c.json << "\n" << log().Dump();
    EXPECT_EQ(engine().object_count(), before) << c.json;
  }
}

TEST_F(TemplateTest, FailedBuildUnderAParentLeavesTheParentAsItWas) {
  GameObject* parent = engine().CreateGameObject("Parent");
  // The text is valid JSON, so parsing succeeds here and the wrong speed is found on building.
  auto t = Template::FromText(R"({"name":"Bad","components":[{"type":"TestProbe","speed":"x"}]})", "bad.json");
  EXPECT_FALSE(Instantiate(*t, parent->transform()));
  // The failed object must not stay attached to a parent that existed before the call.
  EXPECT_EQ(parent->transform()->child_count(), 0);
}

TEST_F(TemplateTest, ResourcePathRules) {
  // CheckPath looks at the text alone and returns the reason for a refusal, or an empty string
  // when the path is allowed. Any .. is refused, even in a/.. which would not leave the root.
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"Stage/Stage01", true},
      {"AdSettings/AdSettingData", true},
      {"", false},
      {"/etc/passwd", false},
      {"../secret", false},
      {"a/../../b", false},
      {"a//b", false},
      {"a\\b", false},
      {"C:/x", false},
      {"a/..", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Resources::CheckPath(c.path).empty(), c.ok) << c.path;
}

TEST_F(TemplateTest, SymlinksOutOfTheRootAreRefusedFilesAndFoldersAlike) {
  testing_support::TempDir root;
  testing_support::TempDir outside;
  {
    // Written and closed in a block of its own, so the content is on disk before a link to it is
    // followed.
    std::FILE* f = std::fopen((outside.path() / "secret.json").c_str(), "w");
    std::fputs("{}", f);
    std::fclose(f);
  }
  std::filesystem::create_symlink(outside.path() / "secret.json", root.path() / "leak.json");
  // A folder that is a link out of the root, beside one inside it that holds a link back in.
  std::filesystem::create_directory_symlink(outside.path(), root.path() / "linked");
  std::filesystem::create_directories(root.path() / "Inside");
  // A link may be made before its target exists; the next line creates the target as an empty
  // file, before anything is loaded.
  std::filesystem::create_symlink(root.path() / "Inside" / "real.json", root.path() / "Inside" / "alias.json");
  std::fclose(std::fopen((root.path() / "Inside" / "real.json").c_str(), "w"));
  Resources r(root.path());
  EXPECT_THROW(r.LoadOrThrow<TextAsset>("leak"), LoadError);
  // Nothing in this path's text is out of order; it leaves the root only once the linked folder is
  // followed, so a check of the text would not stop it.
  EXPECT_THROW(r.LoadOrThrow<TextAsset>("linked/secret"), LoadError);
  EXPECT_NO_THROW(r.LoadOrThrow<TextAsset>("Inside/real"));
  // Links as such are allowed: this one ends inside the root.
  EXPECT_NO_THROW(r.LoadOrThrow<TextAsset>("Inside/alias"));
  // The earlier refusal must hold when the same folder is asked for again.
  EXPECT_THROW(r.LoadOrThrow<TextAsset>("linked/secret"), LoadError) << "a second look, its folder known";
}

}  // namespace
