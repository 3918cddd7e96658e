#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class AudioSource;

/// Makes the AudioSource on its object as loud as the object is fast: silent at or below
/// `silentSpeed` units per second, at `volume` from `fullSpeed` up, smoothed over about
/// `smoothing` seconds. For the rush of a thrown or shot thing, looped: it sounds while the thing
/// flies, not while it is carried or lies still. Speed is measured in world space between frames
/// of game time (a frame with no game time keeps the volume).
class SpeedVolume final : public Behaviour {
 public:
  float silentSpeed = 2.0f;
  float fullSpeed = 10.0f;
  float volume = 1.0f;
  float smoothing = 0.08f;

  /// The volume factor in [0, 1] the source is at now.
  float level() const { return level_; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  static void Describe(TypeBuilder<SpeedVolume>& b);

 private:
  Ref<AudioSource> source_;
  Vector3 last_;
  bool have_last_ = false;
  float level_ = 0.0f;
};

}  // namespace engine
