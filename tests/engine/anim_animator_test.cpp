// Animator playback: clip events, triggers, transitions, speeds, poses and lifecycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Receives the test clips' events by name, as game components do.
class AnimRecorder : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::function<void(const std::string&)> on_call = [](const std::string&) {};

  void PickUpRock() { Rec("PickUpRock"); }
  void ThrowRock() { Rec("ThrowRock"); }
  void Step(int n) { Rec("Step:" + std::to_string(n)); }
  void EndAnim() { Rec("EndAnim"); }
  int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
  std::vector<std::string> Without(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(name, 0) != 0) out.push_back(c);
    return out;
  }
  static void Describe(TypeBuilder<AnimRecorder>& b) {
    b.Message("PickUpRock", &AnimRecorder::PickUpRock)
        .Message("ThrowRock", &AnimRecorder::ThrowRock)
        .Message("Step", &AnimRecorder::Step)
        .Message("EndAnim", &AnimRecorder::EndAnim);
  }

 private:
  void Rec(const std::string& what) {
    calls.push_back(what);
    on_call(what);
  }
};

class TestGraphic : public Graphic {};

constexpr const char* kThrower = R"({"name": "Shadow",
  "components": [{"type": "Animator", "controller": "Anim/Test/Thrower"}, {"type": "AnimRecorder"}],
  "children": [{"name": "Arm"}, {"name": "Body"}]})";

constexpr const char* kScreen = R"({"name": "Screen",
  "components": [{"type": "Animator", "controller": "Anim/Test/Screen"}, {"type": "AnimRecorder"}],
  "children": [{"name": "Panel", "components": [{"type": "TestGraphic"}],
                "children": [{"name": "Icon", "components": [{"type": "TestGraphic"}]}]},
               {"name": "Badge"}, {"name": "Body"}]})";

class AnimatorTest : public testing_support::SceneFixture {
 protected:
  AnimatorTest() {
    engine().types().Register<AnimRecorder>("AnimRecorder");
    engine().types().Register<TestGraphic>("TestGraphic");
  }
  void Load(const char* json) {
    go = Spawn(json);
    ASSERT_NE(go, nullptr) << log().Dump();
    anim = go->GetComponent<Animator>();
    rec = go->GetComponent<AnimRecorder>();
    ASSERT_NE(anim, nullptr);
  }
  std::string State(int layer = 0) const { return anim->GetCurrentAnimatorStateInfo(layer).name(); }

  GameObject* go = nullptr;
  Animator* anim = nullptr;
  AnimRecorder* rec = nullptr;
};

TEST_F(AnimatorTest, ThrowClipFiresBothEventsOncePerPlayAndReturnsToWalk) {
  Load(kThrower);
  Step(3);
  EXPECT_EQ(State(), "Walk");

  for (int play = 1; play <= 2; ++play) {
    anim->SetTrigger("ThrowRock");
    Step(1);
    ASSERT_EQ(State(), "Throw");
    Step(17);  // 0.283 s into the clip: the pick-up at 0.3 s has not come yet
    EXPECT_EQ(rec->Count("PickUpRock"), play - 1);
    Step(2);
    EXPECT_EQ(rec->Count("PickUpRock"), play);
    Step(10);  // about half way: the arm is keyed from 0 to 90 degrees over the second
    EXPECT_NEAR(go->transform()->Find("Arm")->local_euler_angles().x, 45.0f, 2.0f);
    Step(32);  // past the end: the exit-time transition has gone back to walking
    EXPECT_EQ(State(), "Walk");
    Step(30);
    EXPECT_EQ(rec->Count("PickUpRock"), play);
    EXPECT_EQ(rec->Count("ThrowRock"), play);
  }
  EXPECT_EQ(rec->Without("Step"), (std::vector<std::string>{"PickUpRock", "ThrowRock", "PickUpRock", "ThrowRock"}));
  EXPECT_EQ(log().Count(LogLevel::Warning), 0) << log().Dump();
}

TEST_F(AnimatorTest, FrameThatJumpsOverEventsFiresEachOnceInTimeOrder) {
  Load(kThrower);
  anim->Play("Throw");
  anim->Advance(0.9f);
  EXPECT_EQ(rec->Without("Step"), (std::vector<std::string>{"PickUpRock", "ThrowRock"}));
  anim->Advance(0.05f);
  anim->Advance(0.0f);
  EXPECT_EQ(rec->Without("Step").size(), 2u);

  // A looping clip fires its event once per pass, even when one advance spans two passes, and
  // passes the event's argument.
  rec->calls.clear();
  anim->Play("Walk");
  anim->Advance(1.0f);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Step:7", "Step:7"}));
  anim->Advance(0.2f);  // 1.2 s: the next event is at 1.25 s
  EXPECT_EQ(rec->Count("Step:7"), 2);
  anim->Advance(0.05f);  // on it, or a rounding step short of it
  anim->Advance(0.01f);
  EXPECT_EQ(rec->Count("Step:7"), 3);

  // Events at both ends of a looping clip fire once per pass: the end of one pass and the start
  // of the next share a boundary, and a fresh state has no earlier pass to end.
  rec->calls.clear();
  anim->Play("Spin");
  anim->Advance(0.25f);
  EXPECT_EQ(rec->calls, std::vector<std::string>{"Step:0"});
  anim->Advance(0.25f);
  anim->Advance(0.5f);
  anim->Advance(0.0f);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"Step:0", "Step:1", "Step:0", "Step:1", "Step:0"}));
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceByTheTransitionItFires) {
  Load(kThrower);
  anim->SetTrigger("ThrowRock");
  anim->SetTrigger("ThrowRock");
  Step(1);
  EXPECT_EQ(State(), "Throw");
  EXPECT_FALSE(anim->IsTriggerSet("ThrowRock"));
  Step(90);
  EXPECT_EQ(State(), "Walk");
  EXPECT_EQ(rec->Count("ThrowRock"), 1);

  // Set where no transition tests it, a trigger waits until one does.
  anim->SetTrigger("ThrowRock");
  Step(1);
  anim->SetTrigger("ThrowRock");
  Step(30);
  EXPECT_EQ(State(), "Throw");
  EXPECT_TRUE(anim->IsTriggerSet("ThrowRock"));
  Step(32);
  EXPECT_EQ(State(), "Throw");  // back to walking for one frame, then straight into the second throw
  EXPECT_FALSE(anim->IsTriggerSet("ThrowRock"));

  // A reset trigger fires nothing.
  Step(90);
  ASSERT_EQ(State(), "Walk");
  anim->SetTrigger("ThrowRock");
  anim->ResetTrigger("ThrowRock");
  Step(2);
  EXPECT_EQ(State(), "Walk");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryStateButDoesNotRestartItself) {
  Load(kThrower);
  anim->SetTrigger("ThrowRock");
  Step(10);
  ASSERT_EQ(State(), "Throw");
  anim->SetTrigger("Crawl");
  Step(1);
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Crawl"));
  EXPECT_TRUE(info.IsName("Base Layer.Crawl"));
  EXPECT_FALSE(info.IsName("Walk"));
  EXPECT_FALSE(info.IsName("Base Layer"));
  EXPECT_FALSE(anim->IsTriggerSet("Crawl"));

  Step(20);
  float before = anim->GetCurrentAnimatorStateInfo(0).normalized_time();
  anim->SetTrigger("Crawl");  // the transition may not re-enter Crawl, so nothing takes the trigger
  Step(1);
  EXPECT_EQ(State(), "Crawl");
  EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), before);
  EXPECT_TRUE(anim->IsTriggerSet("Crawl"));
  // The layer index past the last one answers an empty snapshot.
  EXPECT_FALSE(anim->GetCurrentAnimatorStateInfo(1).IsName("Crawl"));
}

TEST_F(AnimatorTest, IntAndFloatConditions) {
  Load(kThrower);
  struct Case {
    std::function<void()> set;
    const char* state;
  };
  const Case cases[] = {
      {[&] { anim->SetInteger("WalkType", 2); }, "Limp"},  // equals
      {[&] { anim->SetInteger("WalkType", 3); }, "Walk"},  // not equals
      {[&] { anim->SetFloat("Speed", 0.0f); }, "Idle"},    // less
      {[&] { anim->SetFloat("Speed", 0.1f); }, "Idle"},    // greater is strict
      {[&] { anim->SetFloat("Speed", 1.0f); }, "Walk"},    // greater
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    cases[i].set();
    Step(1);
    EXPECT_EQ(State(), cases[i].state) << "case " << i;
  }
  EXPECT_EQ(anim->GetInteger("WalkType"), 3);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.0f);

  // Unknown names and wrong types are reported and change nothing.
  anim->SetInteger("Nope", 1);
  anim->SetFloat("WalkType", 2.0f);
  EXPECT_EQ(anim->GetInteger("WalkType"), 3);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "parameter \"Nope\" does not exist"));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "\"WalkType\" is an int, not a float"));
}

TEST_F(AnimatorTest, SpeedParameterAndAnimatorSpeedMultiplyTheStateRate) {
  Load(kThrower);
  anim->SetFloat("Speed", 2.0f);
  Step(6);  // 0.1 s at twice the pace: 0.2 s into the 0.5 s walk
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), 0.4f, 1e-3f);
  EXPECT_NEAR(go->transform()->Find("Body")->local_position().y, 0.8f, 1e-3f);

  anim->set_speed(0.5f);
  Step(6);  // 0.1 s at 2 x 0.5
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), 0.6f, 1e-3f);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).speed(), 1.0f, 1e-6f);

  // A paused game (time scale 0) holds animators still.
  engine().time().time_scale = 0.0f;
  Step(6);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), 0.6f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeOnALoopWaitsForTheExitPointOfAPass) {
  Load(kScreen);
  anim->SetBool("Go", true);
  Step(22);  // 0.367 s of the 0.5 s loop: 0.73 of a pass
  EXPECT_EQ(State(1), "Loop");
  Step(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(1).IsName("Pulse.Rest"));
  EXPECT_EQ(State(0), "Hidden");  // layers run independently

  // A condition that becomes true after the exit point waits for the next pass...
  anim->SetBool("Go", false);
  anim->Play("Loop", 1);
  anim->Advance(0.45f);  // 0.9 of the pass
  anim->SetBool("Go", true);
  anim->Advance(0.1f);  // 1.1: this pass's exit point is behind, the next one ahead
  EXPECT_EQ(State(1), "Loop");
  anim->Advance(0.35f);  // 1.8
  EXPECT_EQ(State(1), "Rest");

  // ...and an advance that jumps over the exit point still takes the transition.
  anim->Play("Loop", 1, 0.5f);
  anim->Advance(0.3f);  // 0.5 -> 1.1
  EXPECT_EQ(State(1), "Rest");
}

TEST_F(AnimatorTest, ActivationColourAlphaAndScaleKeys) {
  Load(kScreen);
  Transform* panel = go->transform()->Find("Panel");
  auto* panel_g = panel->game_object()->GetComponent<TestGraphic>();
  auto* icon_g = go->transform()->Find("Panel/Icon")->game_object()->GetComponent<TestGraphic>();
  GameObject* badge = go->transform()->Find("Badge")->game_object();
  panel_g->set_color({0.2f, 0.3f, 0.4f, 1.0f});

  Step(3);  // the default state has no clip and touches nothing
  EXPECT_TRUE(badge->active_self());
  EXPECT_FLOAT_EQ(panel_g->color().a, 1.0f);

  anim->SetInteger("anim_num", 1);
  Step(1);
  ASSERT_EQ(State(), "FadeIn");
  EXPECT_FALSE(badge->active_self());
  EXPECT_FLOAT_EQ(panel_g->color().a, 0.0f);
  EXPECT_EQ(icon_g->color(), Color(1, 0, 0, 1));

  Step(15);  // 0.25 s
  EXPECT_NEAR(panel_g->color().a, 0.25f, 1e-3f);
  EXPECT_FLOAT_EQ(panel_g->color().r, 0.2f);  // alpha keys leave the colour alone
  EXPECT_NEAR(panel->local_scale().x, 1.25f, 1e-3f);
  EXPECT_EQ(icon_g->color(), Color(1, 0, 0, 1));  // stepped: no blend between keys
  EXPECT_FALSE(badge->active_self());

  Step(16);  // past 0.5 s
  EXPECT_EQ(icon_g->color(), Color(0, 1, 0, 1));
  EXPECT_TRUE(badge->active_self());

  Step(60);  // the clip has ended and holds its last pose; its end event fired once
  EXPECT_FLOAT_EQ(panel_g->color().a, 1.0f);
  EXPECT_NEAR(panel->local_scale().x, 2.0f, 1e-6f);
  EXPECT_EQ(rec->Count("EndAnim"), 1);
  EXPECT_EQ(log().Count(LogLevel::Warning), 0) << log().Dump();
}

TEST_F(AnimatorTest, InactiveOrDisabledAnimatorHoldsStillAndRestartsFromTheDefaultState) {
  Load(kThrower);
  anim->Play("Throw");
  Step(10);
  Transform* arm = go->transform()->Find("Arm");
  const float pose = arm->local_euler_angles().x;

  go->SetActive(false);
  anim->SetInteger("WalkType", 2);  // parameters may be set while inactive and are kept
  Step(30);
  EXPECT_EQ(rec->Count("PickUpRock"), 0);
  EXPECT_FLOAT_EQ(arm->local_euler_angles().x, pose);

  go->SetActive(true);
  EXPECT_EQ(State(), "Walk");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), 0.0f);
  Step(1);
  EXPECT_EQ(State(), "Limp");

  anim->set_enabled(false);
  Step(30);
  EXPECT_EQ(State(), "Walk");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), 0.0f);
  anim->set_keep_state_on_disable(true);
  anim->set_enabled(true);
  Step(10);
  float nt = anim->GetCurrentAnimatorStateInfo(0).normalized_time();
  anim->set_enabled(false);
  anim->set_enabled(true);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalized_time(), nt);
}

TEST_F(AnimatorTest, HandlerThatStopsTheAnimatorEndsTheRestOfThePass) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"plays another state", [this] { anim->Play("Walk"); }},
      {"disables the animator", [this] { anim->set_enabled(false); }},
      {"deactivates the object", [this] { go->SetActive(false); }},
      {"destroys the object", [this] { Destroy(go); }},
  };
  for (const Case& c : cases) {
    Load(kThrower);
    rec->on_call = [&](const std::string& what) {
      if (what == "PickUpRock") c.act();
    };
    anim->Play("Throw");
    anim->Advance(0.9f);
    EXPECT_EQ(rec->Without("Step"), std::vector<std::string>{"PickUpRock"}) << c.what;
    rec->on_call = [](const std::string&) {};
    Destroy(go);
    Step(1);
  }
}

}  // namespace
