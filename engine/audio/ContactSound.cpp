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
      .Field("minInterval", &ContactSound::min_interval);
}

void ContactSound::Awake() {
  AudioSource* s = GetComponent<AudioSource>();
  if (!s) {
    s = game_object()->AddComponent<AudioSource>();
    s->set_play_on_awake(false);
  }
  source_ = s;
}

bool ContactSound::Touched(const GameObject* other) {
  if (!other || !clip || !is_active_and_enabled()) return false;
  if (!tags.empty() && std::find(tags.begin(), tags.end(), other->tag()) == tags.end()) return false;
  AudioSource* s = source_.get();
  if (!s || !s->is_active_and_enabled()) return false;
  const double now = game_object()->engine()->time().realtime;
  if (now - last_ < min_interval) return false;
  last_ = now;
  ++plays_;
  s->PlayOneShot(clip, volume);
  return true;
}

void ContactSound::OnCollisionEnter(const Collision& c) { Touched(c.game_object.get()); }

void ContactSound::OnTriggerEnter(Collider* other) { Touched(other ? other->game_object() : nullptr); }

}  // namespace engine
