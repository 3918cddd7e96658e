#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

/// Plays the audio system's voices on the default SDL2 output device: the device's callback
/// mixes every running voice (AudioMixer) on SDL's audio thread; the main thread's voice calls
/// take the device lock. Install with AudioSystem::SetBackend.
class SdlAudioBackend final : public AudioBackend {
 public:
  /// Opens the default output device (48 kHz float stereo, SDL converts if the device differs).
  /// Null when there is no device; `error` then says why.
  static std::unique_ptr<SdlAudioBackend> Open(std::string* error = nullptr);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void StartVoice(const VoiceStart& v) override;
  void UpdateVoice(VoiceId id, const VoiceParams& p) override;
  void SetVoicePaused(VoiceId id, bool paused) override;
  void StopVoice(VoiceId id) override;

 private:
  SdlAudioBackend(int rate, int channels) : mixer_(rate, channels) {}
  static void Callback(void* user, std::uint8_t* stream, int len);

  std::uint32_t device_ = 0;
  AudioMixer mixer_;
};

}  // namespace engine
