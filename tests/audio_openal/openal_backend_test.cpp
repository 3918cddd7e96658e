// The OpenAL backend against OpenAL Soft's null output (no sound device needed): what each voice
// call does to its OpenAL source, and how sources and clip buffers are reused and released.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/openal/OpenAlAudioBackend.h"

namespace {

using engine::AudioClip;
using engine::OpenAlAudioBackend;
using engine::VoiceParams;
using engine::VoiceStart;

// Plays generated tones through the backend and reads the outcome back from OpenAL itself. Voice
// fills in a start request, StartVoice ties the voice id to an OpenAL source, and State and Param
// query that source through source_of, which gives 0 once the voice has been let go. Finished
// voices and buffers of dropped clips stay until another voice starts, so the release test has to
// start one before it checks the counts.
std::shared_ptr<const AudioClip> Tone(float seconds, int channels = 1) {
  const int rate = 22050;
  // The cast happens before the multiplication, so the sample count is always a whole number of
  // frames: 0.05 s in stereo is 1102 frames, or 2204 samples.
  std::vector<float> s(static_cast<std::size_t>(seconds * rate) * channels, 0.25f);
  return AudioClip::Create("tone", channels, rate, std::move(s));
}

class OpenAlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before Open, because OpenAL Soft reads its driver list when it initialises.
    // The last argument replaces a value already in the environment.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    be_ = OpenAlAudioBackend::Open(&error);
    // Skipping in SetUp keeps the test body from running, so the tests can use be_ without a null
    // check.
    if (!be_) GTEST_SKIP() << "no OpenAL device: " << error;
  }
  VoiceStart Voice(engine::VoiceId id, std::shared_ptr<const AudioClip> clip, double offset = 0.0, VoiceParams p = {}) {
    VoiceStart v;
    v.id = id;
    v.clip = std::move(clip);
    v.offset = offset;
    v.params = p;
    return v;
  }
  ALint State(engine::VoiceId id) {
    // A failed query leaves this 0, which equals none of the OpenAL source states, so a lost voice
    // cannot pass for a playing or stopped one.
    ALint st = 0;
    alGetSourcei(be_->source_of(id), AL_SOURCE_STATE, &st);
    return st;
  }
  float Param(engine::VoiceId id, ALenum what) {
    float f = 0;
    alGetSourcef(be_->source_of(id), what, &f);
    return f;
  }
  std::unique_ptr<OpenAlAudioBackend> be_;
};

TEST_F(OpenAlBackendTest, StartAppliesParamsAndOffset) {
  auto clip = Tone(2.0f);
  VoiceParams p;
  p.gain = 0.5f;
  p.pitch = 1.5f;
  p.loop = true;
  be_->StartVoice(Voice(1, clip, 0.75, p));
  ASSERT_NE(be_->source_of(1), 0u);
  EXPECT_EQ(State(1), AL_PLAYING);
  EXPECT_FLOAT_EQ(Param(1, AL_GAIN), 0.5f);
  EXPECT_FLOAT_EQ(Param(1, AL_PITCH), 1.5f);
  ALint looping = 0;
  alGetSourcei(be_->source_of(1), AL_LOOPING, &looping);
  EXPECT_EQ(looping, AL_TRUE);
  // The source is already playing when it is asked, so the offset may have moved on from 0.75; the
  // tolerance leaves room for that.
  EXPECT_NEAR(Param(1, AL_SEC_OFFSET), 0.75f, 0.2f);
}

TEST_F(OpenAlBackendTest, PauseAndZeroPitchHoldTheVoiceAndBothMustLetGo) {
  auto clip = Tone(2.0f);
  be_->StartVoice(Voice(1, clip));
  be_->SetVoicePaused(1, true);
  EXPECT_EQ(State(1), AL_PAUSED);
  VoiceParams still;
  still.pitch = 0.0f;
  be_->UpdateVoice(1, still);
  // Removes one of two holds. The voice plays again only after the next update also brings the
  // pitch back to 1.
  be_->SetVoicePaused(1, false);
  EXPECT_EQ(State(1), AL_PAUSED) << "a pitch of 0 still holds it";
  be_->UpdateVoice(1, VoiceParams{});
  EXPECT_EQ(State(1), AL_PLAYING);
  EXPECT_FLOAT_EQ(Param(1, AL_PITCH), 1.0f);
  // Started at pitch 0: held from the start.
  be_->StartVoice(Voice(2, clip, 0.0, still));
  EXPECT_EQ(State(2), AL_PAUSED);
}

TEST_F(OpenAlBackendTest, StoppedSourcesAreReusedAndUnknownVoicesIgnored) {
  auto clip = Tone(2.0f);
  be_->StartVoice(Voice(1, clip));
  // Kept so that the last check can show voice 2 got the very same source rather than a new one.
  const unsigned source = be_->source_of(1);
  be_->StopVoice(1);
  EXPECT_EQ(be_->source_of(1), 0u);
  EXPECT_EQ(be_->voice_count(), 0u);
  be_->StopVoice(1);  // again: ignored
  be_->UpdateVoice(42, VoiceParams{});
  be_->SetVoicePaused(42, true);
  be_->StartVoice(Voice(2, clip));
  EXPECT_EQ(be_->source_of(2), source);
}

TEST_F(OpenAlBackendTest, BeyondTheVoiceLimitTheOldestGivesWay) {
  auto clip = Tone(2.0f);
  // Starts one voice too many. The tone lasts 2 s, so voice 1 goes for lack of room and not
  // because it has finished.
  for (engine::VoiceId id = 1; id <= OpenAlAudioBackend::MAX_VOICES + 1; ++id) be_->StartVoice(Voice(id, clip));
  EXPECT_EQ(be_->voice_count(), OpenAlAudioBackend::MAX_VOICES);
  EXPECT_EQ(be_->source_of(1), 0u);
  EXPECT_NE(be_->source_of(2), 0u);
  EXPECT_NE(be_->source_of(OpenAlAudioBackend::MAX_VOICES + 1), 0u);
  EXPECT_EQ(be_->buffer_count(), 1u) << "one buffer per clip, shared by its voices";
}

TEST_F(OpenAlBackendTest, EndedVoicesAndGoneClipsAreReleasedOnTheNextStart) {
  auto shortClip = Tone(0.05f, 2);
  be_->StartVoice(Voice(1, shortClip));
  be_->StartVoice(Voice(2, Tone(1.0f), 5.0));  // offset past the end: nothing to play
  // Gives up the test's only reference to the first clip; the second was a temporary and is not
  // held here either. Both buffers are still counted, since nothing has been started since.
  shortClip.reset();
  EXPECT_EQ(be_->buffer_count(), 2u);
  // Bounds the wait: if the source never stops, the assertion after the loop fails instead of the
  // test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (State(1) == AL_PLAYING && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(State(1), AL_STOPPED);
  auto other = Tone(0.5f);
  // This start does the clearing: voices 1 and 2 lose their sources, and only the buffer of the
  // new clip remains.
  be_->StartVoice(Voice(3, other));
  EXPECT_EQ(be_->source_of(1), 0u);
  EXPECT_EQ(be_->source_of(2), 0u);
  EXPECT_EQ(be_->voice_count(), 1u);
  EXPECT_EQ(be_->buffer_count(), 1u) << "the buffers of the gone clips are deleted";
}

TEST_F(OpenAlBackendTest, SuspendAndResume) {
  EXPECT_TRUE(be_->running());
  be_->Suspend();
  EXPECT_FALSE(be_->running());
  be_->Resume();
  EXPECT_TRUE(be_->running());
}

}  // namespace
