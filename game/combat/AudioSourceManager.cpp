/*
 * Turns effect names into sounds on one audio source. Describe exposes the clips as named fields,
 * and Awake looks up the source on the same object. PlaySE then picks a clip by name and plays it,
 * while Find lets other combat code reach the manager without holding a reference to it.
 */
#include "game/combat/AudioSourceManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

void AudioSourceManager::Describe(engine::TypeBuilder<AudioSourceManager>& b) {
  b.Field("shoot_se_", &AudioSourceManager::shoot_se_)
      .Field("hit_se_", &AudioSourceManager::hit_se_)
      .Field("death_titan1_tall_se_", &AudioSourceManager::death_titan1_tall_se_)
      .Field("death_titan2_tall_se_", &AudioSourceManager::death_titan2_tall_se_)
      .Field("death_titan3_tall_se_", &AudioSourceManager::death_titan3_tall_se_)
      .Field("death_titan1_small_se_", &AudioSourceManager::death_titan1_small_se_)
      .Field("death_titan2_small_se_", &AudioSourceManager::death_titan2_small_se_)
      .Field("death_titan3_small_se_", &AudioSourceManager::death_titan3_small_se_)
      .Field("head_shot_se_", &AudioSourceManager::head_shot_se_)
      .Field("player_damaged_se_", &AudioSourceManager::player_damaged_se_);
}

void AudioSourceManager::Awake() { audio_source_ = GetComponent<engine::AudioSource>(); }

void AudioSourceManager::PlaySE(const std::string& name) {
  // Points at the chosen member, so no shared_ptr is copied; it stays null when no name matches.
  // The comparison is exact and case-sensitive: "hit" finds nothing, "Hit" finds hit_se_.
  const Clip* clip = nullptr;
  if (name == "Shoot")
    clip = &shoot_se_;
  else if (name == "Hit")
    clip = &hit_se_;
  else if (name == "PlayerDamaged")
    clip = &player_damaged_se_;
  else if (name == "HeadShot")
    clip = &head_shot_se_;
  else if (name == "TallDeath1")
    clip = &death_titan1_tall_se_;
  else if (name == "TallDeath2")
    clip = &death_titan2_tall_se_;
  else if (name == "TallDeath3")
    clip = &death_titan3_tall_se_;
  else if (name == "SmallDeath1")
    clip = &death_titan1_small_se_;
  else if (name == "SmallDeath2")
    clip = &death_titan2_small_se_;
  else if (name == "SmallDeath3")
    clip = &death_titan3_small_se_;
  // Also covers a missing audio source, including a call made before Awake has set it.
  if (!clip || !*clip || !audio_source_) return;
  audio_source_->PlayOneShot(*clip, 1.0f);
}

// Looks the object up again on each call and caches nothing. The result is null if the object, its
// child or the component is absent, so callers must check it.
AudioSourceManager* AudioSourceManager::Find() {
  // "SystemCore" is the persistent object of the shell's registry; it is found here by name, so the
  // combat needs nothing from the shell (a second "SystemCore" destroys itself on creation).
  engine::GameObject* core = engine::GameObject::Find("SystemCore");
  if (!core) return nullptr;
  engine::Transform* t = core->transform()->Find("AudioSourceManager");
  return t ? t->GetComponent<AudioSourceManager>() : nullptr;
}

}  // namespace game
