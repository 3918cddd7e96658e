/*
 * Keeps a source's voices, each with its own clock in seconds, and mirrors them to the audio
 * backend by id. Play and PlayOneShot report the play and then go through StartVoice; setters push
 * new parameters to running voices, and Advance moves the clocks and ends what ran out. Because
 * the clocks live here, a voice can be sent again at its current time. An id of 0 means no voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem& AudioSource::System() const { return game_object()->engine()->GetOrAddModule<AudioSystem>(); }

VoiceParams AudioSource::ParamsOf(const Voice& v, bool loop) const {
  VoiceParams p;
  const AudioSystem& sys = System();
  // Moves from 1 towards duck_volume_ as the duck level rises: with a factor of 0.3, level 0.5
  // gives 0.65 and level 1 gives 0.3.
  const float duck = 1.0f - sys.duck_level() * (1.0f - duck_volume_);
  // Muting only sets the gain to 0; the voice keeps running and its time moves on.
  p.gain = mute_ ? 0.0f : volume_ * v.scale * duck * sys.listener_volume();
  p.pitch = pitch_;
  p.loop = loop;
  return p;
}

void AudioSource::SendVoice(const Voice& v, bool loop) {
  AudioSystem& sys = System();
  sys.backend().StartVoice(VoiceStart{v.id, v.clip, v.time, ParamsOf(v, loop)});
  // The start carries no pause state, so a voice held by its own flag or by the system's pause is
  // paused right after it.
  if (v.paused || sys.paused()) sys.backend().SetVoicePaused(v.id, true);
}

// Unlike SendVoice alone, this takes a new id and has the system track the source.
void AudioSource::StartVoice(Voice& v, bool loop) {
  AudioSystem& sys = System();
  v.id = sys.NewVoiceId();
  SendVoice(v, loop);
  sys.Track(this);
}

void AudioSource::StopVoice(Voice& v) {
  if (v.id == 0) return;
  System().backend().StopVoice(v.id);
  // Resets id, time, scale and pause flag, and lets go of the clip. Callers that start again must
  // fill the voice after this.
  v = Voice{};
}

void AudioSource::PushParams() {
  // A setter on a source without voices returns before System(), which needs the game object and
  // its engine.
  if (main_.id == 0 && one_shots_.empty()) return;
  AudioBackend& be = System().backend();
  if (main_.id) be.UpdateVoice(main_.id, ParamsOf(main_, loop_));
  for (const Voice& v : one_shots_) be.UpdateVoice(v.id, ParamsOf(v, false));
}

void AudioSource::ReportPlay(const AudioClip& c, float scale, bool one_shot) {
  const TimeState& t = game_object()->engine()->time();
  AudioPlay p;
  p.source_path = transform()->GetPath();
  p.clip_name = c.name();
  p.volume = volume_ * scale;
  p.mute = mute_;
  p.one_shot = one_shot;
  p.loop = !one_shot && loop_;
  p.time = t.time;
  p.realtime = t.realtime;
  p.frame = t.frame_count;
  System().Report(p);
}

void AudioSource::set_clip(std::shared_ptr<const AudioClip> c) {
  if (c == clip_) return;
  StopVoice(main_);
  clip_ = std::move(c);
  // A start time set for the old clip does not carry over to the new one. One-shots play on.
  start_time_ = 0.0;
}

void AudioSource::set_volume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  PushParams();
}

void AudioSource::set_duck_volume(float d) {
  duck_volume_ = std::clamp(d, 0.0f, 1.0f);
  PushParams();
}

void AudioSource::set_pitch(float p) {
  pitch_ = p;
  PushParams();
}

void AudioSource::set_loop(bool l) {
  loop_ = l;
  PushParams();
}

void AudioSource::set_mute(bool m) {
  mute_ = m;
  PushParams();
}

void AudioSource::Play() {
  if (!is_active_and_enabled()) {
    Log::Warning("AudioSource \"" + transform()->GetPath() + "\": cannot play while disabled or inactive");
    return;
  }
  if (!clip_) return;
  StopVoice(main_);
  main_.clip = clip_;
  main_.time = start_time_;
  // Used up by this start, so the next Play begins at 0 unless set_time is called again.
  start_time_ = 0.0;
  ReportPlay(*clip_, 1.0f, false);
  StartVoice(main_, loop_);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
  if (!c) return;
  if (!is_active_and_enabled()) {
    Log::Warning("AudioSource \"" + transform()->GetPath() + "\": cannot play while disabled or inactive");
    return;
  }
  Voice v;
  v.clip = std::move(c);
  // A negative scale counts as 0; there is no upper limit.
  v.scale = std::max(volumeScale, 0.0f);
  ReportPlay(*v.clip, v.scale, true);
  StartVoice(v, false);
  one_shots_.push_back(std::move(v));
}

void AudioSource::Pause() {
  if (main_.id == 0 && one_shots_.empty()) return;
  AudioBackend& be = System().backend();
  auto hold = [&](Voice& v) {
    if (v.id == 0 || v.paused) return;
    v.paused = true;
    be.SetVoicePaused(v.id, true);
  };
  hold(main_);
  for (Voice& v : one_shots_) hold(v);
}

void AudioSource::UnPause() {
  if (main_.id == 0 && one_shots_.empty()) return;
  AudioSystem& sys = System();
  auto resume = [&](Voice& v) {
    if (v.id == 0 || !v.paused) return;
    v.paused = false;
    // Under the system's pause only the voice's own flag is cleared, and the backend keeps holding
    // it.
    if (!sys.paused()) sys.backend().SetVoicePaused(v.id, false);
  };
  resume(main_);
  for (Voice& v : one_shots_) resume(v);
}

void AudioSource::Stop() {
  start_time_ = 0.0;
  if (main_.id == 0 && one_shots_.empty()) return;
  StopVoice(main_);
  for (Voice& v : one_shots_) StopVoice(v);
  one_shots_.clear();
}

bool AudioSource::is_playing() const { return main_.id != 0 && !main_.paused; }

bool AudioSource::is_sounding() const {
  return is_playing() || std::any_of(one_shots_.begin(), one_shots_.end(), [](const Voice& v) { return !v.paused; });
}

float AudioSource::time() const { return static_cast<float>(main_.id ? main_.time : start_time_); }

void AudioSource::set_time(float t) {
  const AudioClip* c = main_.id ? main_.clip.get() : clip_.get();
  // Without a clip the length is 0, so any finite time becomes 0.
  double len = c ? c->length() : 0.0;
  double clamped = std::clamp(static_cast<double>(t), 0.0, len);
  if (main_.id == 0) {
    start_time_ = clamped;
    return;
  }
  // A seek restarts the voice at the new offset; it is not a new play.
  System().backend().StopVoice(main_.id);
  main_.time = clamped;
  main_.id = System().NewVoiceId();
  // The pause flag is still set in main_, so seeking a paused clip leaves it paused at the new
  // place.
  SendVoice(main_, loop_);
}

bool AudioSource::Advance(double dt) {
  // A negative pitch stands still instead of running backwards. At pitch 2, 0.016 s moves the
  // clock 0.032 s.
  const double step = dt * std::max(pitch_, 0.0f);
  AudioBackend& be = System().backend();
  if (main_.id && !main_.paused) {
    main_.time += step;
    const double len = main_.clip->length();
    if (main_.time >= len) {
      // A looping clip wraps and keeps its overshoot: length 2.0 and time 2.03 give 0.03. One of
      // zero length ends instead, as a remainder by 0 is not a number.
      if (loop_ && len > 0.0) {
        main_.time = std::fmod(main_.time, len);
      } else {
        be.StopVoice(main_.id);
        main_ = Voice{};
      }
    }
  }
  for (Voice& v : one_shots_) {
    if (v.paused) continue;
    v.time += step;
    if (v.time >= v.clip->length()) {
      be.StopVoice(v.id);
      // Only marked here and erased after the loop, so the iteration stays valid.
      v.id = 0;
    }
  }
  one_shots_.erase(std::remove_if(one_shots_.begin(), one_shots_.end(), [](const Voice& v) { return v.id == 0; }),
                   one_shots_.end());
  // Paused voices still count, so a source that is merely paused returns true.
  return main_.id != 0 || !one_shots_.empty();
}

// Keeps ids, times and pause flags, and reports no new play.
void AudioSource::Restart() {
  if (main_.id) SendVoice(main_, loop_);
  for (const Voice& v : one_shots_) SendVoice(v, false);
}

void AudioSource::Resend(const AudioClip* clip) {
  AudioBackend& be = System().backend();
  if (main_.id && main_.clip.get() == clip) {
    // The same id is used again, so the old voice is stopped first. The clock ran while the clip
    // was waiting: samples that arrive 0.4 s after the start at pitch 1 are heard from 0.4 s on.
    be.StopVoice(main_.id);
    SendVoice(main_, loop_);
  }
  for (const Voice& v : one_shots_) {
    if (v.clip.get() != clip) continue;
    be.StopVoice(v.id);
    SendVoice(v, false);
  }
}

void AudioSource::OnEnable() {
  if (play_on_awake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  if (!finish_when_disabled_) {
    Stop();
    return;
  }
  // What loops would never end: it stops; the rest rings out on the audio system's clock.
  start_time_ = 0.0;
  if (main_.id && loop_) StopVoice(main_);
}

void AudioSource::OnDestroy() { Stop(); }

bool AudioSource::Audible() const {
  constexpr float WHISPER = 0.02f;
  if (mute_ || volume_ < WHISPER) return false;
  if (main_.id && !main_.paused) return true;
  // A one-shot is judged with its own scale: volume 0.1 at scale 0.1 is 0.01, below the limit,
  // while the main clip needs only the source volume.
  return std::any_of(one_shots_.begin(), one_shots_.end(),
                     [this](const Voice& v) { return !v.paused && volume_ * v.scale >= WHISPER; });
}

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
  // Properties go through their setters, so volume and duckVolume are clamped to [0, 1]; the plain
  // fields are bound directly to their members.
  b.Field("clip", &AudioSource::clip_)
      .Property("volume", &AudioSource::volume, &AudioSource::set_volume)
      .Field("pitch", &AudioSource::pitch_)
      .Field("loop", &AudioSource::loop_)
      .Field("mute", &AudioSource::mute_)
      .Field("playOnAwake", &AudioSource::play_on_awake_)
      .Field("finishWhenDisabled", &AudioSource::finish_when_disabled_)
      .Property("duckVolume", &AudioSource::duck_volume, &AudioSource::set_duck_volume);
}

}  // namespace engine
