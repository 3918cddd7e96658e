#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Plays the audio system's voices through OpenAL: one OpenAL source per voice, one buffer per
/// clip (shared by its voices, released once the clip is gone and no voice uses it). On the web
/// target this is emscripten's OpenAL over Web Audio; natively OpenAL Soft. Install with
/// AudioSystem::SetBackend; every call is on the main thread.
///
/// Browsers start a page's audio suspended until the person interacts with it. Contract for the
/// page's main: call Resume() from inside a user-gesture event callback (touchend, mouseup,
/// keydown, click; emscripten's html5 callbacks run inside the event), at least on the first
/// touch; it is cheap and harmless to call on every one. Voices started before that play
/// silently from the right point in time; nothing is queued up. Suspend() stops the device while
/// the page is hidden (visibility change); Resume() starts it again.
class OpenAlAudioBackend final : public AudioBackend {
 public:
  /// Opens the default output device. Null when there is none; `error` then says why.
  static std::unique_ptr<OpenAlAudioBackend> Open(std::string* error = nullptr);
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  void StartVoice(const VoiceStart& v) override;
  void UpdateVoice(VoiceId id, const VoiceParams& p) override;
  void SetVoicePaused(VoiceId id, bool paused) override;
  void StopVoice(VoiceId id) override;

  /// Lets the device sound: resumes a suspended browser audio context (call it inside a user
  /// gesture, see above) and undoes Suspend().
  void Resume();
  /// Stops the device's output (the page went to the background); voices keep their state.
  void Suspend();
  /// False while suspended, or while the host's audio says it does not sound yet.
  bool running() const;

  /// What the device's host adds, set by the platform that opens it (the browser: its audio
  /// contexts start suspended until a gesture): called first by Resume, and whether the host's
  /// audio sounds. A no-op and true by default (OpenAL Soft needs neither).
  std::function<void()> on_resume = [] {};
  std::function<bool()> host_running = [] { return true; };

  /// At most this many voices sound at once; a new one beyond it takes the oldest's source.
  static constexpr std::size_t MAX_VOICES = 32;
  std::size_t voice_count() const { return voices_.size(); }
  std::size_t buffer_count() const { return buffers_.size(); }
  /// The OpenAL source of a voice (0 when the backend has none), for tests.
  unsigned source_of(VoiceId id) const;

 private:
  OpenAlAudioBackend() = default;
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned id = 0;
  };
  struct Voice {
    VoiceId id = 0;
    unsigned source = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the clip, and so its buffer, while it sounds
    bool paused = false;                    // SetVoicePaused
    bool held = false;                      // a pitch of 0 or less
  };
  unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
  void Apply(unsigned source, const VoiceParams& p);
  void ReleaseVoice(std::size_t index);
  void Reap();  // voices whose sources stopped at the end of their clip, buffers of gone clips

  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  bool suspended_ = false;
  std::vector<Voice> voices_;  // oldest first
  std::vector<unsigned> free_sources_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace engine
