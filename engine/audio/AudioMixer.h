#pragma once
#include <cstddef>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Software mixer for device backends: sums every running voice into an interleaved float
/// buffer, resampling each clip to the output rate (linear interpolation) and spreading mono
/// clips over both output channels. Not thread-safe: a device backend serialises the main
/// thread's voice calls against its audio callback.
class AudioMixer {
 public:
  explicit AudioMixer(int output_rate, int output_channels = 2);

  void Start(const VoiceStart& v);
  void Update(VoiceId id, const VoiceParams& p);
  void SetPaused(VoiceId id, bool paused);
  void Stop(VoiceId id);

  /// Overwrites `frames` frames of `out` (frames x output channels values) with the mix,
  /// clamped to [-1, 1]. Voices that reach the end of a non-looping clip are dropped.
  void Mix(float* out, std::size_t frames);

  std::size_t voice_count() const { return voices_.size(); }
  int output_rate() const { return rate_; }
  int output_channels() const { return channels_; }

 private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const AudioClip> clip;
    double position;  // in clip frames
    VoiceParams params;
    bool paused;
  };
  Voice* Find(VoiceId id);

  int rate_;
  int channels_;
  std::vector<Voice> voices_;
};

}  // namespace engine
