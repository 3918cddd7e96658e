/*
 * Turns the distance moved between frames into a smoothed level and writes it to the source's
 * volume in LateUpdate, overwriting any volume set elsewhere.
 */
#include "engine/audio/SpeedVolume.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void SpeedVolume::Describe(TypeBuilder<SpeedVolume>& b) {
  b.Field("silentSpeed", &SpeedVolume::silentSpeed)
      .Field("fullSpeed", &SpeedVolume::fullSpeed)
      .Field("volume", &SpeedVolume::volume)
      .Field("smoothing", &SpeedVolume::smoothing);
}

void SpeedVolume::Awake() {
  source_ = GetComponent<AudioSource>();
  // Silent from the first frame: the source may start playing before any speed is known.
  if (AudioSource* s = source_.get()) s->set_volume(0.0f);
}

void SpeedVolume::OnEnable() {
  // Forgetting the old position keeps a move made while disabled from counting as a burst of
  // speed.
  have_last_ = false;
  level_ = 0.0f;
  if (AudioSource* s = source_.get()) s->set_volume(0.0f);
}

void SpeedVolume::LateUpdate() {
  AudioSource* s = source_.get();
  if (!s) return;
  const Vector3 pos = transform()->position();
  const double dt = gameObject()->engine()->time().delta_time;
  if (!have_last_) {
    have_last_ = true;
    last_ = pos;
    return;
  }
  // last_ stays put here, so movement during a frame without game time counts in the next one.
  if (dt <= 0.0) return;
  const float speed = (pos - last_).magnitude() / static_cast<float>(dt);
  last_ = pos;
  const float span = fullSpeed - silentSpeed;
  // With the defaults, speed 6 gives (6 - 2) / 8 = 0.5. Without a positive span this becomes an
  // on/off threshold.
  const float target = span > 0.0f ? std::clamp((speed - silentSpeed) / span, 0.0f, 1.0f) : (speed > silentSpeed);
  // A dt of 0.016 over 0.08 closes a fifth of the gap; the cap stops a long frame from
  // overshooting.
  const float k = smoothing > 0.0f ? std::min(1.0f, static_cast<float>(dt) / smoothing) : 1.0f;
  level_ += (target - level_) * k;
  s->set_volume(volume * level_);
}

}  // namespace engine
