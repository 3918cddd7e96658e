#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// One named sound effect of a SoundSEBase list. Written {"name": ..., "vol": ..., "clip": path}.
struct SeInfo {
  std::string name;
  float vol = 1.0f;
  std::shared_ptr<const engine::AudioClip> clip;
};

/// Plays named one-shot effects from a list set in the scene, on an audio source of its own.
/// Derived components hook in through Init (after creation) and Step (each frame).
class SoundSEBase : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<SoundSEBase>& b);

  /// Adds the effects' audio source, then calls Init.
  void Awake() override;
  /// Calls Step.
  void Update() override;

  /// Plays the first effect named exactly `se_name` once, at its volume. An unknown name logs
  /// "================ SE NOT FOUND [name]". Does nothing while effects are switched off.
  void PlaySE(const std::string& se_name);
  /// Stops the source if it is sounding.
  virtual void StopSE();
  /// Switching off stops what sounds.
  void SetEnableSe(bool enable);
  /// The first entry named `name`, or null (valid until se_list changes).
  const SeInfo* FindSeInfo(const std::string& name) const;

  std::vector<SeInfo> se_list;
  bool enableSe = true;

 protected:
  virtual void Init() {}
  virtual void Step() {}

  engine::Ref<engine::AudioSource> seSource;
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::SeInfo> {
  static void Read(const Json& j, game::SeInfo& v, ReadContext& ctx);
  static void Copy(const game::SeInfo& s, game::SeInfo& d, const CloneContext&) { d = s; }
};
}  // namespace engine
