/*
 * Sums voices into one interleaved block at the output rate. Voices are found by id, and an id
 * that is not in the list changes nothing. Mix reads each voice at a fractional position in clip
 * frames and leaves that position where the next block goes on.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioMixer::AudioMixer(int output_rate, int output_channels)
    : rate_(std::max(output_rate, 1)), channels_(std::clamp(output_channels, 1, 2)) {}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void AudioMixer::Start(const VoiceStart& s) {
  if (!s.clip || s.clip->data().empty()) return;  // a waiting clip is silent
  // Removes a voice that already has this id, so an id is in the list at most once.
  Stop(s.id);
  // Seconds become clip frames: 0.5 s at 44100 Hz is frame 22050. A negative offset starts at 0.
  double pos = std::max(0.0, s.offset) * s.clip->frequency();
  if (!std::isfinite(pos)) pos = 0.0;
  voices_.push_back(Voice{s.id, s.clip, pos, s.params, false});
}

void AudioMixer::Update(VoiceId id, const VoiceParams& p) {
  if (Voice* v = Find(id)) v->params = p;
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::Stop(VoiceId id) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void AudioMixer::Mix(float* out, std::size_t frames) {
  std::fill(out, out + frames * static_cast<std::size_t>(channels_), 0.0f);
  for (auto& v : voices_) {
    if (v.paused || v.params.pitch <= 0.0f) continue;
    const AudioClip& clip = *v.clip;
    const std::vector<float>& d = clip.data();
    const int cc = clip.channels();
    const auto n = static_cast<std::size_t>(clip.samples());
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output moves by 0.5.
    const double step = static_cast<double>(clip.frequency()) * v.params.pitch / rate_;
    const float gain = v.params.gain;
    // A voice whose pitch or gain is not a finite number would fill the whole mix with NaN.
    if (!std::isfinite(step) || !std::isfinite(gain) || !std::isfinite(v.position)) continue;
    const bool loop = v.params.loop;
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.position >= static_cast<double>(n)) {
        if (!loop) break;
        // Keeps the overshoot, so the loop stays in time: with 100 frames, 100.5 becomes 0.5. The
        // remainder also copes with a step longer than the clip.
        v.position = std::fmod(v.position, static_cast<double>(n));
      }
      auto i0 = static_cast<std::size_t>(v.position);
      // The last frame blends into the first when looping, and into itself otherwise, so the read
      // stays inside the data.
      std::size_t i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
      auto t = static_cast<float>(v.position - static_cast<double>(i0));
      float l = d[i0 * cc] + (d[i1 * cc] - d[i0 * cc]) * t;
      float r = cc == 2 ? d[i0 * cc + 1] + (d[i1 * cc + 1] - d[i0 * cc + 1]) * t : l;
      if (channels_ == 2) {
        out[f * 2] += l * gain;
        out[f * 2 + 1] += r * gain;
      } else {
        out[f] += (l + r) * 0.5f * gain;
      }
      v.position += step;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) {
                                 return !v.params.loop && v.position >= static_cast<double>(v.clip->samples());
                               }),
                voices_.end());
  // Clamped only after all voices are summed: 0.8 + 0.7 gives 1.0.
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels_); ++i)
    out[i] = std::isnan(out[i]) ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
