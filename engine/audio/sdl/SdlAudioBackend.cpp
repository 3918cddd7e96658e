/*
 * Opens an SDL output device whose callback pulls mixed frames from mixer_ on SDL's audio thread.
 * The main thread changes the same mixer through the four voice calls, each holding a DeviceLock
 * for its whole body. SDL holds that lock while the callback runs, so Mix never overlaps a change.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>

namespace engine {

namespace {
constexpr int RATE = 48000;
constexpr int CHANNELS = 2;
constexpr int BUFFER_FRAMES = 512;  // about 11 ms: short enough that a shot sounds with its frame

// Holds the device lock for one main-thread call.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID d) : d_(d) { SDL_LockAudioDevice(d_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(d_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID d_;
};
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio could not start: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> be(new SdlAudioBackend(RATE, CHANNELS));
  SDL_AudioSpec want{};
  want.freq = RATE;
  want.format = AUDIO_F32SYS;
  want.channels = CHANNELS;
  want.samples = BUFFER_FRAMES;
  want.callback = &SdlAudioBackend::Callback;
  // The backend lives on the heap, so this pointer stays valid when the unique_ptr is returned.
  want.userdata = be.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts from our format to whatever the device takes.
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    if (error) *error = std::string("no audio output device: ") + SDL_GetError();
    // Balances the init above. device_ is still 0, so the destructor returns early and does not
    // quit a second time.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  be->device_ = dev;
  // SDL opens devices paused; the callback starts running from here.
  SDL_PauseAudioDevice(dev, 0);
  return be;
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ == 0) return;
  // Closing comes before mixer_ is destroyed, so no callback can reach a dead mixer.
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* user, std::uint8_t* stream, int len) {
  auto* self = static_cast<SdlAudioBackend*>(user);
  // len is in bytes: 4096 bytes / (4 * 2) = 512 frames.
  auto frames = static_cast<std::size_t>(len) / (sizeof(float) * CHANNELS);
  self->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioBackend::StartVoice(const VoiceStart& v) {
  DeviceLock lock(device_);
  mixer_.Start(v);
}

void SdlAudioBackend::UpdateVoice(VoiceId id, const VoiceParams& p) {
  DeviceLock lock(device_);
  mixer_.Update(id, p);
}

void SdlAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
  DeviceLock lock(device_);
  mixer_.SetPaused(id, paused);
}

void SdlAudioBackend::StopVoice(VoiceId id) {
  DeviceLock lock(device_);
  mixer_.Stop(id);
}

}  // namespace engine
