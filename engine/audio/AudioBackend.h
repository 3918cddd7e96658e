#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioPlay.h"

namespace engine {

class AudioClip;

using VoiceId = std::uint64_t;

/// How a voice sounds: `gain` is the final linear factor (mute and the listener volume included);
/// a pitch of 0 or less holds the voice still.
struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
};

/// What a backend needs to start one voice: a clip from `offset` seconds into it.
struct VoiceStart {
  VoiceId id = 0;
  std::shared_ptr<const AudioClip> clip;
  double offset = 0.0;
  VoiceParams params;
};

/// Where the audio system's voices sound. Called on the main thread only; the audio system keeps
/// the playback state (times, ends of clips), so a backend only renders. Calls about a voice the
/// backend no longer has (it ran out) are ignored.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void StartVoice(const VoiceStart& v) = 0;
  virtual void UpdateVoice(VoiceId id, const VoiceParams& p) = 0;
  virtual void SetVoicePaused(VoiceId id, bool paused) = 0;
  virtual void StopVoice(VoiceId id) = 0;
  /// Every play, before its voice starts.
  virtual void OnPlay(const AudioPlay& /*play*/) {}
};

}  // namespace engine
