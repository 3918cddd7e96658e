/*
 * Drives looping background music through a small state machine: PlayBgm leads through Delay and
 * FadeIn to Play, and StopBgm through FadeOut to Stop. Update advances the current phase, and the
 * phases share bgm_vol_timer, which counts down the seconds left. Awake creates the audio source;
 * the other methods tolerate its absence.
 */
#include "game/present/SoundBGMBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void SoundBGMBase::Describe(engine::TypeBuilder<SoundBGMBase>& b) {
  b.Field("BGM_DELAY_TIME", &SoundBGMBase::BGM_DELAY_TIME)
      .Field("BGM_FADE_IN_TIME", &SoundBGMBase::BGM_FADE_IN_TIME)
      .Field("BGM_FADE_IN_TIME_UNPAUSE", &SoundBGMBase::BGM_FADE_IN_TIME_UNPAUSE)
      .Field("BGM_FADE_OUT_TIME_DEAD", &SoundBGMBase::BGM_FADE_OUT_TIME_DEAD)
      .Field("BGM_FADE_OUT_TIME_CLEAR", &SoundBGMBase::BGM_FADE_OUT_TIME_CLEAR)
      .Field("bgm", &SoundBGMBase::bgm)
      .Field("max_bgm_vol", &SoundBGMBase::max_bgm_vol)
      .Field("duck_bgm_vol", &SoundBGMBase::duck_bgm_vol)
      .Field("enableBGM", &SoundBGMBase::enableBGM)
      .Message("PlayBgm", &SoundBGMBase::PlayBgm)
      .Message("StopBgm", &SoundBGMBase::StopBgm);
}

void SoundBGMBase::Awake() {
  auto* source = gameObject()->AddComponent<engine::AudioSource>();
  // Keeps the clip silent until the delay started by PlayBgm has run out.
  source->set_playOnAwake(false);
  source->set_clip(bgm);
  source->set_loop(true);
  source->set_duckVolume(duck_bgm_vol);
  bgmSource = source;
}

void SoundBGMBase::Update() {
  switch (bgm_state) {
    case BgmState::Delay: UpdateDelay(); break;
    case BgmState::FadeIn: UpdateFadeIn(); break;
    case BgmState::FadeOut: UpdateFadeOut(); break;
    case BgmState::Stop:
    case BgmState::Play: break;
  }
}

// Calling this while music plays pauses it and begins the delay again, so the music fades in anew
// from silence.
void SoundBGMBase::PlayBgm() {
  if (!enableBGM) return;
  bgm_state = BgmState::Delay;
  bgm_vol_timer = BGM_DELAY_TIME;
  if (bgmSource && bgmSource->isPlaying()) bgmSource->Pause();
}

void SoundBGMBase::UpdateDelay() {
  bgm_vol_timer -= engine::Time::deltaTime();
  if (bgm_vol_timer > 0.0f) return;
  bgm_state = BgmState::FadeIn;
  if (!bgmSource) return;
  bgmSource->set_volume(0.0f);
  // StopBgm only pauses the source and leaves this flag set, so a later start resumes the track
  // where it was, with the unpause fade time.
  if (isPlayingBGM) {
    bgm_vol_timer = fade_in_duration = BGM_FADE_IN_TIME_UNPAUSE;
    bgmSource->UnPause();
  } else {
    isPlayingBGM = true;
    bgm_vol_timer = fade_in_duration = BGM_FADE_IN_TIME;
    bgmSource->Play();
  }
}

// The timer is clamped to 0 before the volume is computed, so the last step lands exactly on
// max_bgm_vol. With a 2 second fade and 0.5 left, the volume is 0.75 of it.
void SoundBGMBase::UpdateFadeIn() {
  bgm_vol_timer -= engine::Time::deltaTime();
  if (bgm_vol_timer <= 0.0f) {
    bgm_vol_timer = 0.0f;
    bgm_state = BgmState::Play;
  }
  // A zero-length fade is a cut to full volume.
  const float f = fade_in_duration > 0.0f ? (fade_in_duration - bgm_vol_timer) / fade_in_duration : 1.0f;
  if (bgmSource) bgmSource->set_volume(max_bgm_vol * f);
}

// Also cancels a pending delay, since it replaces the state. A duration of 0 ends at the next
// Update.
void SoundBGMBase::StopBgm(float duration) {
  bgm_vol_timer = fade_out_duration = duration;
  bgm_state = BgmState::FadeOut;
}

void SoundBGMBase::UpdateFadeOut() {
  bgm_vol_timer -= engine::Time::deltaTime();
  if (bgm_vol_timer <= 0.0f) {
    bgm_vol_timer = 0.0f;
    bgm_state = BgmState::Stop;
    if (bgmSource) bgmSource->Pause();
  }
  const float target = fade_out_duration > 0.0f ? bgm_vol_timer / fade_out_duration * max_bgm_vol : 0.0f;
  // Only ever lowers the volume, so stopping halfway through a fade-in does not jump up to the
  // ramp's start.
  if (bgmSource && bgmSource->volume() > target) bgmSource->set_volume(target);
}

// Enabling only permits later PlayBgm calls; it starts nothing itself.
void SoundBGMBase::SetEnableBgm(bool isEnableBgm) {
  enableBGM = isEnableBgm;
  if (!isEnableBgm) StopBgm(0.2f);
}

}  // namespace game
