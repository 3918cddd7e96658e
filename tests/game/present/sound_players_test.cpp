// Background track phases (delay, fades, pause and resume) and named sound effects.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/GameTypes.h"
#include "game/present/SoundBGMBase.h"
#include "game/present/SoundSEBase.h"
#include "tests/support/AudioRecorder.h"
#include "tests/support/SceneFixture.h"

using engine::AudioClip;
using engine::LogLevel;
using game::SoundBGMBase;
using game::SoundSEBase;
using State = game::SoundBGMBase::BgmState;

namespace {

// Runs one looping track and a list of named effects on the fixture's engine, one frame per step,
// and checks states, source volumes and recorded plays. Components are filled in while their
// object is inactive and wake when it is switched on. The tests then call play or stop and step
// past a phase boundary, sixty steps to the second. The recorder counts plays by clip name, which
// is how a resumed track is told from a newly started one.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
  const int rate = 8000;
  // The clip is mono, so length times rate is the whole sample count: 0.5 s at 8000 gives 4000
  // samples. The name matters most, since the recorder's counts go by it.
  return AudioClip::Create(name, 1, rate, std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.25f));
}

class SoundPlayersTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    game::RegisterTypes(engine().types());
    recorder_ = std::make_unique<testing_support::AudioRecorder>(engine());
  }
  // The recorder is built on the engine, so it goes before the fixture itself is destroyed.
  void TearDown() override { recorder_.reset(); }

  // Fields are set before the component wakes, as a scene would set them.
  SoundBGMBase* MakeBgm() {
    auto* go = engine().CreateGameObject("Music");
    go->SetActive(false);
    auto* bgm = go->AddComponent<SoundBGMBase>();
    bgm->bgm = Tone("Track", 60.0f);
    bgm->max_bgm_vol = 0.8f;
    go->SetActive(true);
    return bgm;
  }
  float Volume(SoundBGMBase* b) { return b->bgmSource->volume(); }
  int TrackPlays() const { return recorder_->Count("Track"); }

  std::unique_ptr<testing_support::AudioRecorder> recorder_;
};

TEST_F(SoundPlayersTest, DelayThenFadeInToFullVolume) {
  SoundBGMBase* b = MakeBgm();
  ASSERT_TRUE(b->bgmSource);
  EXPECT_TRUE(b->bgmSource->loop());
  EXPECT_EQ(b->bgmSource->clip(), b->bgm);
  Step(5);
  EXPECT_EQ(TrackPlays(), 0);  // nothing plays before PlayBgm

  b->PlayBgm();
  EXPECT_EQ(b->bgm_state, State::Delay);
  Step(29);  // 29/60 s < 0.5 s
  EXPECT_EQ(b->bgm_state, State::Delay);
  EXPECT_EQ(TrackPlays(), 0);
  // 31 steps in all make 0.517 s, just past the delay.
  Step(2);
  EXPECT_EQ(b->bgm_state, State::FadeIn);
  EXPECT_EQ(TrackPlays(), 1);
  EXPECT_TRUE(b->isPlayingBGM);
  EXPECT_FLOAT_EQ(b->fade_in_duration, 5.0f);
  // Half of the 5 s fade gives 0.8 / 2 = 0.4. One frame adds 0.8 / 300, about 0.0027, so the
  // tolerance allows a few frames of slip.
  Step(150);  // 2.5 s: half way
  EXPECT_NEAR(Volume(b), 0.4f, 0.02f);
  Step(160);
  EXPECT_EQ(b->bgm_state, State::Play);
  EXPECT_FLOAT_EQ(Volume(b), 0.8f);
  EXPECT_FLOAT_EQ(b->bgm_vol_timer, 0.0f);
}

TEST_F(SoundPlayersTest, SecondPlayRestartsDelayAndFadesFromSilence) {
  SoundBGMBase* b = MakeBgm();
  b->PlayBgm();
  Step(20);
  b->PlayBgm();  // the delay starts again
  // 45 steps after the first call but only 25 after the second, so the state is still Delay only
  // if the second call restarted the timer.
  Step(25);
  EXPECT_EQ(b->bgm_state, State::Delay);
  Step(10);
  ASSERT_EQ(b->bgm_state, State::FadeIn);
  // Takes the volume to about a third of a unit, so that the next fade has something audible to
  // drop to 0 from.
  Step(120);
  ASSERT_GT(Volume(b), 0.1f);

  // Again while sounding: paused during the delay, then resumed with the short fade from 0.
  b->PlayBgm();
  EXPECT_FALSE(b->bgmSource->is_playing());
  Step(31);
  EXPECT_EQ(b->bgm_state, State::FadeIn);
  EXPECT_TRUE(b->bgmSource->is_playing());
  EXPECT_FLOAT_EQ(b->fade_in_duration, 1.0f);
  // At most two frames of the 1 s fade have run, each adding 0.8 / 60. A fade that went on from
  // the old volume would fail here.
  EXPECT_LT(Volume(b), 0.8f * 2.0f / 60.0f + 1e-4f);
  EXPECT_EQ(TrackPlays(), 1);  // a resume is not a new play
}

TEST_F(SoundPlayersTest, FadeOutNeverRaisesAndResumeContinues) {
  SoundBGMBase* b = MakeBgm();
  b->PlayBgm();
  Step(31 + 30);  // half a second into the fade-in: volume about 0.08
  const float low = Volume(b);
  ASSERT_GT(low, 0.05f);
  ASSERT_LT(low, 0.1f);

  // The fade line falls from max_bgm_vol, not from the current volume, and the source takes the
  // lower of the two. Without that rule, stopping early in a fade-in would make the track louder
  // first.
  b->StopBgm(2.0f);
  Step(60);  // the fade line is at 0.4: above the current volume, which holds
  EXPECT_FLOAT_EQ(Volume(b), low);
  Step(57);  // the line is at 0.8 * 3/120 = 0.02: the volume follows it down
  EXPECT_NEAR(Volume(b), 0.02f, 0.005f);
  // 122 steps since StopBgm, just past the 120 of the 2 s fade.
  Step(5);
  EXPECT_EQ(b->bgm_state, State::Stop);
  EXPECT_FLOAT_EQ(Volume(b), 0.0f);
  EXPECT_FALSE(b->bgmSource->is_playing());
  const float paused_at = b->bgmSource->time();
  EXPECT_GT(paused_at, 2.5f);
  Step(60);
  EXPECT_FLOAT_EQ(b->bgmSource->time(), paused_at);  // paused, not rewound

  b->PlayBgm();
  Step(31);
  EXPECT_EQ(b->bgm_state, State::FadeIn);
  EXPECT_FLOAT_EQ(b->fade_in_duration, 1.0f);
  // A track started over would read close to 0. The margin of three frames covers what has played
  // since the delay ended.
  EXPECT_NEAR(b->bgmSource->time(), paused_at, 0.05f);
  EXPECT_EQ(TrackPlays(), 1);
  Step(61);
  EXPECT_EQ(b->bgm_state, State::Play);
  EXPECT_FLOAT_EQ(Volume(b), 0.8f);
}

TEST_F(SoundPlayersTest, SwitchingMusicOffFadesQuicklyAndBlocksPlay) {
  SoundBGMBase* b = MakeBgm();
  b->PlayBgm();
  // 31 steps for the delay and 300 for the long fade-in.
  Step(31 + 300);
  ASSERT_EQ(b->bgm_state, State::Play);
  b->SetEnableBgm(false);
  EXPECT_EQ(b->bgm_state, State::FadeOut);
  EXPECT_FLOAT_EQ(b->fade_out_duration, 0.2f);
  // 0.2 s is 12 steps, and one more ends the fade.
  Step(13);
  EXPECT_EQ(b->bgm_state, State::Stop);
  b->PlayBgm();
  EXPECT_EQ(b->bgm_state, State::Stop);
  b->SetEnableBgm(true);
  b->PlayBgm();
  EXPECT_EQ(b->bgm_state, State::Delay);

  // Zero-length fades cut rather than divide by zero.
  b->BGM_FADE_IN_TIME_UNPAUSE = 0.0f;
  // The track was paused earlier, so the resume fade applies. At zero length the state goes from
  // Delay to Play with full volume at once.
  Step(31);
  EXPECT_EQ(b->bgm_state, State::Play);
  EXPECT_FLOAT_EQ(Volume(b), 0.8f);
  b->StopBgm(0.0f);
  Step();
  EXPECT_EQ(b->bgm_state, State::Stop);
  EXPECT_FLOAT_EQ(Volume(b), 0.0f);
}

// Counts the hook calls made by the base class: Init once on waking, Step once a frame. This Step
// is the component's hook, not the fixture's frame step.
class CountingSE : public SoundSEBase {
 public:
  int inits = 0, steps = 0;

 protected:
  void Init() override { ++inits; }
  void Step() override { ++steps; }
};

TEST_F(SoundPlayersTest, EffectsByName) {
  auto* go = engine().CreateGameObject("Effects");
  go->SetActive(false);
  auto* se = go->AddComponent<CountingSE>();
  // Two entries share the name "hit" with different clips and volumes, so a play shows which one
  // the look-up takes: the first.
  se->se_list = {
      {"hit", 0.5f, Tone("Hit", 0.5f)}, {"coin", 0.9f, Tone("Coin", 0.5f)}, {"hit", 0.1f, Tone("Other", 0.5f)}};
  go->SetActive(true);
  EXPECT_EQ(se->inits, 1);
  Step(3);
  EXPECT_EQ(se->steps, 3);

  se->PlaySE("hit");
  ASSERT_EQ(recorder_->plays().size(), 1u);
  EXPECT_EQ(recorder_->plays()[0].clip_name, "Hit");
  EXPECT_TRUE(recorder_->plays()[0].one_shot);
  EXPECT_FLOAT_EQ(recorder_->plays()[0].volume, 0.5f);
  EXPECT_EQ(se->FindSeInfo("hit")->clip->name(), "Hit");
  // "Hit" is the clip's name, while the entry is "hit". The look-up goes by entry name and
  // respects case.
  EXPECT_EQ(se->FindSeInfo("Hit"), nullptr);

  // Emptied so that the single entry expected below can only come from the missing name.
  log().Clear();
  se->PlaySE("missing");
  EXPECT_EQ(recorder_->plays().size(), 1u);
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0].level, LogLevel::Info);
  EXPECT_EQ(log().entries()[0].text, "================ SE NOT FOUND [missing]");

  se->PlaySE("coin");
  EXPECT_TRUE(se->FindSeInfo("coin") != nullptr);
  se->SetEnableSe(false);
  // The effects last 0.5 s, or 30 frames, so after one frame they can't have ended by themselves.
  Step();
  EXPECT_EQ(go->GetComponent<engine::AudioSource>()->one_shot_count(), 0);  // switching off stops them
  se->PlaySE("coin");
  // The one play is from before the switch; the call made while effects are off adds none.
  EXPECT_EQ(recorder_->Count("Coin"), 1);
}

TEST_F(SoundPlayersTest, EffectListFromTemplate) {
  auto* go = Spawn(R"({"name": "Fx", "components": [{"type": "SoundSEBase", "enableSe": true,
      "se_list": [{"name": "pop", "vol": 0.3, "clip": null}]}]})");
  ASSERT_NE(go, nullptr) << log().Dump();
  auto* se = go->GetComponent<SoundSEBase>();
  ASSERT_EQ(se->se_list.size(), 1u);
  EXPECT_FLOAT_EQ(se->FindSeInfo("pop")->vol, 0.3f);
  // The template lists no audio source, yet the object has one once the effects component is on
  // it.
  EXPECT_NE(go->GetComponent<engine::AudioSource>(), nullptr);

  // The field is "vol", so "volume" is an unknown key. It fails the whole spawn instead of leaving
  // the entry at a default.
  EXPECT_EQ(
      Spawn(R"({"name": "Bad", "components": [{"type": "SoundSEBase", "se_list": [{"name": "x", "volume": 1}]}]})"),
      nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "volume: unknown key")) << log().Dump();
}

}  // namespace
