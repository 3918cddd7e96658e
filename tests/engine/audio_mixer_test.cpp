// The software mixer behind device backends: overlapping voices, gains, channel spread,
// resampling, ends of clips and loops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

VoiceStart Voice(VoiceId id, std::shared_ptr<const AudioClip> clip, float gain, bool loop = false) {
  VoiceStart v;
  v.id = id;
  v.clip = std::move(clip);
  v.params.gain = gain;
  v.params.loop = loop;
  return v;
}

TEST(AudioMixerTest, SumsOverlappingVoicesWithGainsAndSpreadsMono) {
  AudioMixer mixer(100, 2);
  auto mono = AudioClip::Create("m", 1, 100, std::vector<float>(10, 0.5f));
  auto stereo = AudioClip::Create("s", 2, 100, {0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f, 0.2f, -0.2f});
  mixer.Start(Voice(1, mono, 0.5f));
  mixer.Start(Voice(2, mono, 1.0f));
  mixer.Start(Voice(3, stereo, 1.0f));
  std::vector<float> out(2 * 4);
  mixer.Mix(out.data(), 4);
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.5f + 0.2f);
  EXPECT_FLOAT_EQ(out[1], 0.25f + 0.5f - 0.2f);

  // The stereo clip is done after 4 frames; the mono ones run 6 more, then silence.
  EXPECT_EQ(mixer.voice_count(), 2u);
  mixer.Stop(2);
  std::vector<float> rest(2 * 8);
  mixer.Mix(rest.data(), 8);
  EXPECT_FLOAT_EQ(rest[0], 0.25f);
  EXPECT_FLOAT_EQ(rest[2 * 6], 0.0f);
  EXPECT_EQ(mixer.voice_count(), 0u);

  // The sum is clamped rather than wrapped.
  for (VoiceId id = 10; id < 14; ++id) mixer.Start(Voice(id, mono, 1.0f));
  mixer.Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(AudioMixerTest, ResamplesPausesAndLoops) {
  AudioMixer mixer(200, 1);
  auto ramp = AudioClip::Create("r", 1, 100, {0.0f, 0.4f});
  mixer.Start(Voice(1, ramp, 1.0f, /*loop=*/true));
  std::vector<float> out(5);
  mixer.Mix(out.data(), 5);
  // Half-rate clip: every other output sample is interpolated; the loop blends back to the start.
  const float expect[] = {0.0f, 0.2f, 0.4f, 0.2f, 0.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], expect[i], 1e-6f) << i;

  mixer.SetPaused(1, true);
  mixer.Mix(out.data(), 2);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_EQ(mixer.voice_count(), 1u);
  mixer.SetPaused(1, false);
  mixer.Mix(out.data(), 1);
  EXPECT_NEAR(out[0], 0.2f, 1e-6f) << "resumes where it was held";
}

TEST(AudioMixerTest, AVoiceWithANonFinitePitchOrGainIsSilentAndTheMixNeverCarriesNaN) {
  AudioMixer mixer(100, 2);
  auto mono = AudioClip::Create("m", 1, 100, std::vector<float>(10, 0.5f));
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  mixer.Start(Voice(1, mono, 1.0f, /*loop=*/true));
  VoiceStart fast = Voice(2, mono, 1.0f, /*loop=*/true);
  fast.params.pitch = inf;
  mixer.Start(fast);
  VoiceStart loud = Voice(3, mono, 1.0f, /*loop=*/true);
  loud.params.gain = nan;
  mixer.Start(loud);
  VoiceStart huge = Voice(4, mono, 0.0f, /*loop=*/true);
  huge.params.pitch = 3e38f;  // finite, but the position runs far past the clip each sample
  mixer.Start(huge);
  for (int block = 0; block < 3; ++block) {
    std::vector<float> out(2 * 64);
    mixer.Mix(out.data(), 64);
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_FALSE(std::isnan(out[i])) << "block " << block << " sample " << i;
      ASSERT_FLOAT_EQ(out[i], 0.5f) << "only the sound voice is heard";
    }
  }
}

}  // namespace
