#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace game {

/// The sound-effect player shared by the whole combat, on "SystemCore"/"AudioSourceManager".
/// Plays a named effect once on its audio source; unknown names and unset clips are silent.
class AudioSourceManager : public engine::Behaviour {
 public:
  void Awake() override;
  void PlaySE(const std::string& se_name_);
  /// The manager under the persistent "SystemCore" object, or null.
  static AudioSourceManager* Find();

  static void Describe(engine::TypeBuilder<AudioSourceManager>& b);

 private:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  engine::Ref<engine::AudioSource> audio_source_;
  Clip shoot_se_, hit_se_;
  Clip death_titan1_tall_se_, death_titan2_tall_se_, death_titan3_tall_se_;
  Clip death_titan1_small_se_, death_titan2_small_se_, death_titan3_small_se_;
  Clip head_shot_se_, player_damaged_se_;
};

}  // namespace game
