#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioPlay.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;
class NullAudioBackend;
class Resources;

/// The engine's audio: keeps the playback clocks of every sounding source, reports each play to
/// listeners and hands voices to a backend. It starts with the null backend (silent, records plays);
/// a main() that has an audio device swaps in a device backend with SetBackend.
class AudioSystem final : public EngineModule {
 public:
  using PlayListener = std::function<void(const AudioPlay&)>;

  AudioSystem();
  ~AudioSystem() override;

  /// Replaces the backend; what is sounding continues on the new one from its current time.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }
  /// The backend when it is the null one, else null.
  NullAudioBackend* null_backend() const;

  /// Called for every play, after the backend's OnPlay. Returns an id for RemovePlayListener.
  int AddPlayListener(PlayListener listener);
  void RemovePlayListener(int id);

  /// Master volume in [0, 1] over every source.
  float listener_volume() const { return listener_volume_; }
  void set_listener_volume(float v);
  /// Holds every voice (and its clock) while set.
  bool paused() const { return paused_; }
  void set_paused(bool p);

  /// How far ducked sources (AudioSource::duck_volume below 1) are lowered now, in [0, 1]: it rises
  /// to 1 over DUCK_ATTACK seconds while any other source audibly sounds and falls back to 0
  /// over DUCK_RELEASE seconds once none does, so music dips under effects and swells back.
  float duck_level() const { return duck_level_; }
  static constexpr double DUCK_ATTACK = 0.05;
  static constexpr double DUCK_RELEASE = 0.6;

  /// Sources with at least one voice.
  std::size_t sounding_sources() const { return sources_.size(); }

  /// The files of the later sounds (Resources::ExpectLaterSound) are there: each waiting clip
  /// gets its samples, and what plays it sounds from where its clock is. Returns one message per
  /// file that is missing, cannot be decoded or differs from its announced shape (naming the file
  /// and what differs); such a clip stays silent, and loads of it keep giving silent clips.
  /// With `only`, just the waiting clips of the files it accepts; the others keep waiting.
  std::vector<std::string> LaterSoundsArrived(Resources& resources,
                                              const std::function<bool(const std::string& file)>& only = nullptr);

  void OnFrameBegin() override;

 private:
  friend class AudioSource;
  VoiceId NewVoiceId() { return ++last_voice_; }
  void Track(AudioSource* s);
  void Report(const AudioPlay& play);
  void PushAllParams();
  void UpdateDuck(double dt);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  struct Listener {
    int id;
    PlayListener fn;
  };
  std::vector<Listener> listeners_;
  int next_listener_ = 1;
  VoiceId last_voice_ = 0;
  float listener_volume_ = 1.0f;
  float duck_level_ = 0.0f;
  bool paused_ = false;
};

}  // namespace engine
