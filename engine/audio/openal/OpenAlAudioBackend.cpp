/*
 * Maps each voice to an OpenAL source and each clip to a shared buffer, and recycles both.
 * StartVoice first reaps what has finished, then finds a buffer and a source, taking the oldest
 * voice's source if none is left. ReleaseVoice is the one way out for a voice: it returns the
 * source to free_sources_ for the next start. A voice runs only while it is neither paused by the
 * caller nor held by a pitch of 0 or less, and the two flags are kept apart so that clearing one
 * does not override the other.
 */
#include "engine/audio/openal/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

using PauseDeviceFn = void (*)(ALCdevice*);

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }

// Null when the device lacks the pause extension; Suspend and Resume then change only the
// suspended_ flag.
PauseDeviceFn DeviceFunction(void* device, const char* name) {
  if (!alcIsExtensionPresent(Device(device), "ALC_SOFT_pause_device")) return nullptr;
  return reinterpret_cast<PauseDeviceFn>(alcGetProcAddress(Device(device), name));
}

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string* error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (error) *error = "OpenAL could not open the default output device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (error) *error = "OpenAL could not create a context on the output device";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<OpenAlAudioBackend> be(new OpenAlAudioBackend());
  be->device_ = device;
  be->context_ = context;
  return be;
}

// Order matters: releasing the voices detaches their buffers and gathers every source in
// free_sources_, so one call deletes them all. Buffers can go only after that, and the context has
// to stay current until the last of these calls.
OpenAlAudioBackend::~OpenAlAudioBackend() {
  while (!voices_.empty()) ReleaseVoice(voices_.size() - 1);
  if (!free_sources_.empty()) alDeleteSources(static_cast<ALsizei>(free_sources_.size()), free_sources_.data());
  for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(Device(device_));
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    if (it->second.clip.lock() == clip) return it->second.id;
    // A gone clip's address taken by a new one: no voice holds the old clip, so its buffer is free.
    alDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
  }
  // 16-bit PCM: the one sample format every OpenAL takes.
  const std::vector<float>& data = clip->data();
  std::vector<std::int16_t> pcm(data.size());
  for (std::size_t i = 0; i < data.size(); ++i) {
    const float s = std::clamp(data[i], -1.0f, 1.0f);
    // A sample of 0.5 becomes 16384. Without the clamp, 1.5 would give about 49150, beyond the
    // 16-bit range.
    pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
  }
  ALuint id = 0;
  // Clears any older error, so the check below reports on alGenBuffers alone.
  alGetError();
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, id};
  return id;
}

void OpenAlAudioBackend::Apply(unsigned source, const VoiceParams& p) {
  alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
  // OpenAL takes only positive pitches; 0 or less holds the voice (see Voice::paused / held).
  alSourcef(source, AL_PITCH, p.pitch > 0.0f ? p.pitch : 1.0f);
  alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::ReleaseVoice(std::size_t index) {
  const unsigned source = voices_[index].source;
  alSourceStop(source);
  // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached here.
  alSourcei(source, AL_BUFFER, 0);
  free_sources_.push_back(source);
  // Erasing in place, not swapping with the last, keeps the oldest voice at index 0, where
  // StartVoice looks for it.
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

void OpenAlAudioBackend::Reap() {
  // Runs backwards because ReleaseVoice erases entry i, which shifts only the entries already
  // visited.
  for (std::size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    if (v.paused || v.held) continue;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL) ReleaseVoice(i);  // ran out, or never had anything left to play
  }
  // Comes after the voices: releasing one may drop the last reference to its clip, whose buffer
  // can then go in the same pass.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlAudioBackend::StartVoice(const VoiceStart& v) {
  if (!v.clip || v.clip->data().empty()) return;  // a waiting clip is silent
  Reap();
  // Reap has already removed finished voices, so a sounding one is cut off only when all 32 places
  // are really in use.
  if (voices_.size() >= MAX_VOICES) ReleaseVoice(0);
  const unsigned buffer = BufferFor(v.clip);
  if (!buffer) return;
  unsigned source = 0;
  if (!free_sources_.empty()) {
    source = free_sources_.back();
    free_sources_.pop_back();
  } else {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      if (voices_.empty()) return;
      ReleaseVoice(0);  // out of sources: the oldest voice gives its up
      // ReleaseVoice has just put a source on this list, so it cannot be empty.
      source = free_sources_.back();
      free_sources_.pop_back();
    }
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(source, v.params);
  const double length = v.clip->length();
  double offset = v.offset;
  // A looping 2 second clip joined at 5 seconds starts 1 second in.
  if (v.params.loop && length > 0.0) offset = std::fmod(offset, length);
  if (offset > 0.0 && offset < length) alSourcef(source, AL_SEC_OFFSET, static_cast<float>(offset));
  Voice voice;
  voice.id = v.id;
  voice.source = source;
  voice.clip = v.clip;
  voice.held = v.params.pitch <= 0.0f;
  voices_.push_back(std::move(voice));
  if (offset >= length && !v.params.loop) return;  // already over: Reap takes it (initial state)
  alSourcePlay(source);
  // Pausing has no effect on a source that was never started, so a held voice is played first and
  // then paused at its offset.
  if (voices_.back().held) alSourcePause(source);
}

void OpenAlAudioBackend::UpdateVoice(VoiceId id, const VoiceParams& p) {
  for (Voice& v : voices_) {
    if (v.id != id) continue;
    Apply(v.source, p);
    const bool held = p.pitch <= 0.0f;
    if (held != v.held) {
      v.held = held;
      // A pitch that turns positive while the voice is paused only clears held; SetVoicePaused
      // starts the source later.
      if (!v.paused) {
        if (held)
          alSourcePause(v.source);
        else
          alSourcePlay(v.source);
      }
    }
    return;
  }
}

void OpenAlAudioBackend::SetVoicePaused(VoiceId id, bool paused) {
  for (Voice& v : voices_) {
    if (v.id != id) continue;
    if (paused == v.paused) return;
    v.paused = paused;
    // A held source is already paused, so just the flag changes until UpdateVoice brings a
    // positive pitch.
    if (v.held) return;
    if (paused)
      alSourcePause(v.source);
    else
      alSourcePlay(v.source);
    return;
  }
}

void OpenAlAudioBackend::StopVoice(VoiceId id) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].id == id) {
      ReleaseVoice(i);
      return;
    }
  }
}

void OpenAlAudioBackend::Resume() {
  // Called before the early return, so the host hears every Resume, even when Suspend was never
  // called.
  on_resume();
  if (!suspended_) return;
  suspended_ = false;
  if (PauseDeviceFn resume = DeviceFunction(device_, "alcDeviceResumeSOFT")) resume(Device(device_));
}

void OpenAlAudioBackend::Suspend() {
  if (suspended_) return;
  suspended_ = true;
  if (PauseDeviceFn pause = DeviceFunction(device_, "alcDevicePauseSOFT")) pause(Device(device_));
}

bool OpenAlAudioBackend::running() const {
  if (suspended_) return false;
  return host_running();
}

unsigned OpenAlAudioBackend::source_of(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return v.source;
  // OpenAL never names a source 0, so 0 can mean that the voice is unknown.
  return 0;
}

}  // namespace engine
