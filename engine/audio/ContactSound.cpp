/*
 * Sends collision and trigger entries through Touched, which checks tag, active state and time
 * since the last play before it plays a one-shot on the source that Awake found or added.
 */
#include "engine/audio/ContactSound.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

void ContactSound::Describe(TypeBuilder<ContactSound>& b) {
  b.Field("clip", &ContactSound::clip)
      .Field("volume", &ContactSound::volume)
      .Field("tags", &ContactSound::tags)
      .Field("minInterval", &ContactSound::minInterval);
}

void ContactSound::Awake() {
  AudioSource* s = GetComponent<AudioSource>();
  if (!s) {
    s = gameObject()->AddComponent<AudioSource>();
    // An added source is there for one-shots, so it must not start by itself.
    s->set_playOnAwake(false);
  }
  source_ = s;
}

bool ContactSound::Touched(const GameObject* other) {
  if (!other || !clip || !isActiveAndEnabled()) return false;
  if (!tags.empty() && std::find(tags.begin(), tags.end(), other->tag()) == tags.end()) return false;
  AudioSource* s = source_.get();
  if (!s || !s->isActiveAndEnabled()) return false;
  const double now = gameObject()->engine()->time().realtime;
  // last_ starts far in the past, so the first touch passes. At 0.05, touches at 1.00 and 1.03
  // sound once, and the refused one leaves last_ alone.
  if (now - last_ < minInterval) return false;
  last_ = now;
  ++plays_;
  s->PlayOneShot(clip, volume);
  return true;
}

void ContactSound::OnCollisionEnter(const Collision& c) { Touched(c.gameObject.get()); }

void ContactSound::OnTriggerEnter(Collider* other) { Touched(other ? other->gameObject() : nullptr); }

}  // namespace engine
