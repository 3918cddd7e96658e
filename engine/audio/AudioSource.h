#pragma once
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSystem;

/// Plays clips on its object: one main clip (`Play`, with pause, resume, stop, loop and a
/// playback `time`) and any number of overlapping one-shot sounds (`PlayOneShot`). Time runs with
/// real time (a time scale of 0 does not hold sound), multiplied by `pitch`. Disabling the
/// source stops everything it plays, unless `finish_when_disabled` lets what does not loop ring out
/// (an effect whose object hides itself before its sound ends); destroying it always stops
/// everything. A disabled source starts nothing.
class AudioSource final : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip() const { return clip_; }
  /// Assigning a different clip stops the main clip.
  void set_clip(std::shared_ptr<const AudioClip> c);
  /// Linear volume in [0, 1]; applies to the main clip and the one-shots.
  float volume() const { return volume_; }
  void set_volume(float v);
  float pitch() const { return pitch_; }
  void set_pitch(float p);
  bool loop() const { return loop_; }
  void set_loop(bool l);
  bool mute() const { return mute_; }
  void set_mute(bool m);
  /// Play the clip each time the source becomes enabled on an active object.
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool p) { play_on_awake_ = p; }
  /// Sounds that do not loop play to their end when the source is disabled or its object hidden.
  bool finish_when_disabled() const { return finish_when_disabled_; }
  void set_finish_when_disabled(bool f) { finish_when_disabled_ = f; }
  /// The factor on this source's volume while effects sound (1: never ducked). Any source with a
  /// factor of 1 that is audibly sounding counts as an effect; see AudioSystem::duck_level.
  float duck_volume() const { return duck_volume_; }
  void set_duck_volume(float d);

  /// Starts the clip from the beginning (or from a `time` set while it was stopped).
  void Play();
  /// Plays `c` once over whatever else sounds, at volume x `volumeScale`. A null clip plays nothing.
  void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);
  /// Holds the main clip and the one-shots where they are.
  void Pause();
  void UnPause();
  /// Ends the main clip and the one-shots; the time goes back to 0.
  void Stop();

  /// The main clip is sounding (started and not paused). One-shots do not count.
  bool is_playing() const;
  /// The main clip or a one-shot is sounding.
  bool is_sounding() const;
  /// Seconds into the main clip.
  float time() const;
  /// Seeks the main clip (clamped to its length); while stopped, the next Play starts there.
  void set_time(float t);
  int one_shot_count() const { return static_cast<int>(one_shots_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<AudioSource>& b);

 private:
  friend class AudioSystem;
  struct Voice {
    VoiceId id = 0;  // 0: none
    std::shared_ptr<const AudioClip> clip;
    float scale = 1.0f;
    double time = 0.0;
    bool paused = false;
  };

  AudioSystem& System() const;
  VoiceParams ParamsOf(const Voice& v, bool loop) const;
  void StartVoice(Voice& v, bool loop);
  void SendVoice(const Voice& v, bool loop);
  void StopVoice(Voice& v);
  void PushParams();
  /// Moves the voices on by `dt` real seconds; ends those that ran out. False once silent.
  bool Advance(double dt);
  /// Starts every voice again on a new backend at its current time.
  void Restart();
  /// Starts the voices of `clip` again at their current time (it has just got its samples).
  void Resend(const AudioClip* clip);
  void ReportPlay(const AudioClip& c, float scale, bool one_shot);
  /// Sounding loud enough to duck others: unmuted, unpaused and above a whisper.
  bool Audible() const;

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool play_on_awake_ = true;
  bool finish_when_disabled_ = false;
  float duck_volume_ = 1.0f;

  Voice main_;
  double start_time_ = 0.0;  // where the next Play starts
  std::vector<Voice> one_shots_;
  bool tracked_ = false;  // on the audio system's list of sounding sources
};

}  // namespace engine
