#pragma once
#include <cstdint>
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// One looping background track with a delayed start, a fade-in, pause-and-resume and a
/// fade-out, driven one phase step per frame. Scenes bind the public operations to buttons.
class SoundBGMBase : public engine::Behaviour {
 public:
  enum class BgmState : std::int32_t { Stop = 0, Delay = 1, FadeIn = 2, Play = 3, FadeOut = 4 };

  static void Describe(engine::TypeBuilder<SoundBGMBase>& b);

  /// Adds the track's audio source (looping, not playing on its own).
  void Awake() override;
  void Update() override;

  /// Starts (or, once started before, resumes) the track after BGM_DELAY_TIME, pausing it
  /// meanwhile if it sounds. Does nothing while music is switched off.
  void PlayBgm();
  /// Fades the track out over `duration` seconds, then pauses it where it is.
  void StopBgm(float duration);
  /// Switching off fades out over 0.2 s.
  void SetEnableBgm(bool isEnableBgm);
  void UpdateDelay();
  void UpdateFadeIn();
  void UpdateFadeOut();

  float BGM_DELAY_TIME = 0.5f;
  float BGM_FADE_IN_TIME = 5.0f;
  float BGM_FADE_IN_TIME_UNPAUSE = 1.0f;
  float BGM_FADE_OUT_TIME_DEAD = 3.0f;
  float BGM_FADE_OUT_TIME_CLEAR = 0.5f;
  std::shared_ptr<const engine::AudioClip> bgm;
  float max_bgm_vol = 1.0f;
  /// The factor on the track's volume while effects sound (1: the music never dips under them).
  float duck_bgm_vol = 1.0f;
  engine::Ref<engine::AudioSource> bgmSource;
  float bgm_vol_timer = 0.0f;
  float fade_in_duration = 0.0f;
  float fade_out_duration = 0.0f;
  BgmState bgm_state = BgmState::Stop;
  bool isPlayingBGM = false;
  bool enableBGM = true;
};

}  // namespace game
