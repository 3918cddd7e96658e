// Bad controller and clip data: every error names the file and the field.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Feeds faulty JSON to the controller and clip parsers and checks the text of the LoadError each
// one throws. The two helpers turn the outcome into a string, so input that loads by mistake gives
// "(loaded)" and fails its row instead of passing unnoticed. The tables pair a text with a piece
// of the expected message, and the last test takes the other route, through a scene template,
// where a bad controller shows up as a null object and log entries.
class AnimLoadTest : public testing_support::SceneFixture {
 protected:
  std::string ControllerError(const std::string& text) {
    try {
      // The parser gets the resource store because a state's clip path is looked up while the
      // controller loads, which is how a missing clip becomes an error of the controller file.
      AnimatorController::FromText(text, "Anim/Bad.json", engine().resources());
    } catch (const LoadError& e) {
      return e.what();
    }
    return "(loaded)";
  }
  // Static, unlike the controller helper, because a clip is parsed from its text alone and needs
  // nothing from the engine.
  static std::string ClipError(const std::string& text) {
    try {
      AnimationClip::FromText(text, "Anim/BadClip.json");
    } catch (const LoadError& e) {
      return e.what();
    }
    return "(loaded)";
  }
};

// Wraps one state's JSON into a controller with parameters of every type.
std::string WithState(const std::string& state, const std::string& extra_states = "") {
  // The text stops inside the open states array, and the final piece closes the array, the layer,
  // the layer list and the controller. Extra states must therefore bring their own leading comma,
  // as the duplicate-state row does; the second "A" then sits at states[1].
  return R"({"parameters": [{"name": "I", "type": "int"}, {"name": "F", "type": "float"},
      {"name": "B", "type": "bool"}, {"name": "T", "type": "trigger"}],
    "layers": [{"states": [)" +
         state + extra_states + "]}]}";
}

// Each row has one fault in otherwise valid data, so the message can be tied to it. The bracket
// row is balanced for the same reason: 200 opening and 200 closing brackets leave the depth as the
// only thing to object to.
TEST_F(AnimLoadTest, ControllerErrorsNameTheFileAndTheField) {
  // Opens state "A" and its transitions array without closing them, so each row that uses it must
  // end in "]}" after its transition.
  const std::string tr = R"({"name": "A", "transitions": [)";
  struct Case {
    std::string text;
    // Only part of the message is needed. Some rows spell out the file name and the full path to
    // the field, others begin at the part that matters, and the nesting row stops before the limit
    // so that it does not depend on that number.
    std::string expected;
  } cases[] = {
      {WithState(tr + R"({"to": "Nowhere", "hasExitTime": true}]})"),
       "Anim/Bad.json: layers[0].states[0].transitions[0].to: unknown state \"Nowhere\""},
      {WithState(tr + R"({"to": "A", "conditions": [{"parameter": "Nope"}]}]})"),
       "Anim/Bad.json: layers[0].states[0].transitions[0].conditions[0].parameter: unknown parameter \"Nope\""},
      {WithState(tr + R"({"to": "A", "conditions": [{"parameter": "F", "mode": "equals", "value": 1}]}]})"),
       "conditions[0].mode: mode \"equals\" does not apply to parameter \"F\""},
      {WithState(tr + R"({"to": "A", "conditions": [{"parameter": "T", "mode": "ifNot"}]}]})"),
       "conditions[0].mode: mode \"ifNot\" does not apply to parameter \"T\""},
      {WithState(tr + R"({"to": "A", "conditions": [{"parameter": "I", "mode": "equals", "value": 1.5}]}]})"),
       "conditions[0].value: expected an integer"},
      {WithState(tr + R"({"to": "A", "conditions": [{"parameter": "I", "mode": "equals"}]}]})"),
       "conditions[0].value: missing"},
      {WithState(tr + R"({"to": "A"}]})"),
       "layers[0].states[0].transitions[0]: a transition needs conditions or an exit time"},
      {WithState(R"({"name": "A", "speedParameter": "I"})"),
       "layers[0].states[0].speedParameter: parameter \"I\" is not a float"},
      {WithState(R"({"name": "A", "clip": "Anim/Test/NoSuchClip"})"),
       "Anim/Bad.json: layers[0].states[0].clip: resource \"Anim/Test/NoSuchClip\": not found"},
      {WithState(R"({"name": "A", "clip": 3})"), "layers[0].states[0].clip: expected a resource path or null"},
      {WithState(R"({"name": "A"})", R"(, {"name": "A"})"), "layers[0].states[1].name: duplicate state \"A\""},
      {WithState(R"({"name": "A", "sped": 2})"), "layers[0].states[0]: unknown key \"sped\""},
      {R"({"parameters": [{"name": "X", "type": "double"}], "layers": [{"states": [{"name": "A"}]}]})",
       "Anim/Bad.json: parameters[0].type: expected \"int\", \"float\", \"bool\" or \"trigger\""},
      {R"({"parameters": [{"name": "X", "type": "int", "default": "3"}], "layers": [{"states": [{"name": "A"}]}]})",
       "parameters[0].default: expected an integer, got string"},
      {R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})",
       "layers[0].defaultState: unknown state \"B\""},
      {R"({"layers": []})", "Anim/Bad.json: layers: a controller needs at least one layer"},
      {R"({"layers": [{"states": [{"name": "A"}]}], "layers2": 1})", "Anim/Bad.json: unknown key \"layers2\""},
      {"[1, 2]", "Anim/Bad.json: expected an object, got array"},
      {std::string(200, '[') + std::string(200, ']'), "Anim/Bad.json: JSON nested deeper than"},
      {R"({"layers": [)", "Anim/Bad.json: malformed JSON"},
  };
  // A substring search, so text before or after the expected piece is accepted. The parser runs
  // again for the failure output, which is evaluated only when the check fails.
  for (const Case& c : cases)
    EXPECT_NE(ControllerError(c.text).find(c.expected), std::string::npos)
        << "got: " << ControllerError(c.text) << "\nwanted: " << c.expected;
}

TEST_F(AnimLoadTest, ClipErrorsNameTheFileAndTheField) {
  // Builds a clip with a single curve, which is why the paths below start at curves[0]. The keys
  // are pasted in as they are: several can be passed, separated by commas, and an empty string
  // gives the empty array that the "at least one key" row needs.
  auto curve = [](const std::string& property, const std::string& keys) {
    return R"({"curves": [{"path": "A", "property": ")" + property + R"(", "keys": [)" + keys + "]}]}";
  };
  struct Case {
    std::string text;
    // The index names the element that breaks the rule, not the one before it: with key times 1
    // and 0.5 the error is at keys[1]. Likewise an event at 2 in a clip of length 1 is blamed on
    // the event's time, not on the length.
    std::string expected;
  } cases[] = {
      {curve("localPosition", R"({"time": 0, "value": [1, 2]})"),
       "Anim/BadClip.json: curves[0].keys[0].value: expected an array of 3 numbers"},
      {curve("active", R"({"time": 0, "value": 1})"), "curves[0].keys[0].value: expected a boolean, got integer"},
      {curve("color", R"({"time": 0, "value": "red"})"), "curves[0].keys[0].value: expected a colour"},
      {curve("alpha", R"({"time": 0, "value": [1]})"), "curves[0].keys[0].value: expected a number"},
      {curve("rotation", R"({"time": 0, "value": [0, 0, 0]})"), "curves[0].property: unknown property \"rotation\""},
      {curve("alpha", R"({"time": 1, "value": 0}, {"time": 0.5, "value": 1})"),
       "curves[0].keys[1].time: keys must be in time order"},
      {curve("alpha", R"({"time": -1, "value": 0})"), "curves[0].keys[0].time: must not be negative"},
      {curve("alpha", R"({"time": 0})"), "curves[0].keys[0].value: missing"},
      {curve("alpha", ""), "curves[0].keys: a curve needs at least one key"},
      {R"({"curves": [{"property": "alpha", "interpolation": "cubic", "keys": [{"time": 0, "value": 1}]}]})",
       "curves[0].interpolation: expected \"linear\" or \"step\""},
      {R"({"events": [{"time": 0.1, "function": "F", "int": 1, "string": "s"}]})",
       "Anim/BadClip.json: events[0]: an event takes at most one of"},
      {R"({"events": [{"time": 0.1, "function": "F", "int": 1.5}]})", "events[0].int: expected an integer"},
      {R"({"events": [{"time": 0.1}]})", "events[0].function: missing"},
      {R"({"length": 1, "events": [{"time": 2, "function": "F"}]})", "events[0].time: lies after the clip's length"},
      {R"({"loop": "yes"})", "Anim/BadClip.json: loop: expected a boolean"},
  };
  for (const Case& c : cases)
    EXPECT_NE(ClipError(c.text).find(c.expected), std::string::npos)
        << "got: " << ClipError(c.text) << "\nwanted: " << c.expected;
}

TEST_F(AnimLoadTest, TemplateFieldLoadsTheControllerOnceAndReportsBadOnes) {
  // Both objects name the same controller path, but only the second sets a speed, so the checks
  // can tell shared data from data of each Animator.
  GameObject* a = Spawn(R"({"name": "A", "components": [{"type": "Animator", "controller": "Anim/Test/Thrower"}]})");
  GameObject* b =
      Spawn(R"({"name": "B", "components": [{"type": "Animator", "controller": "Anim/Test/Thrower", "speed": 2}]})");
  ASSERT_TRUE(a && b) << log().Dump();
  // Compares pointers, not contents: the second spawn must get the controller that the first one
  // loaded. The speed of 2 belongs to B's Animator and leaves the shared controller alone.
  EXPECT_EQ(a->GetComponent<Animator>()->controller(), b->GetComponent<Animator>()->controller());
  EXPECT_FLOAT_EQ(b->GetComponent<Animator>()->speed(), 2.0f);
  // The controller's name is the resource path as written in the template, without a file
  // extension.
  EXPECT_EQ(a->GetComponent<Animator>()->controller()->name, "Anim/Test/Thrower");

  // A controller that cannot be loaded fails the whole spawn: the caller gets null, not an object
  // that lacks its Animator.
  EXPECT_EQ(Spawn(R"({"name": "C", "components": [{"type": "Animator", "controller": "Anim/Test/Missing"}]})"),
            nullptr);
  // The null result gives no reason, so the log has to supply both the template field and the path
  // that failed.
  EXPECT_TRUE(log().Contains(LogLevel::Error, "\"controller\""));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Anim/Test/Missing"));
}

}  // namespace
