#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;
class GameObject;

/// Gives a body the sound of what it is made of: plays `clip` once on its object's audio source
/// whenever something touches the body (a contact, or a trigger) whose tag is one of `tags` (any
/// tag when the list is empty). Sits beside the collider or the rigid body that receives the
/// contact; uses the object's AudioSource, adding one when there is none. Touches closer together
/// than `minInterval` seconds of real time sound once, so a body that settles or is struck by
/// several colliders of one object does not stutter.
class ContactSound final : public Behaviour {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  std::vector<std::string> tags;
  float minInterval = 0.05f;

  /// Plays the clip when `other` counts; false when it does not or is too soon after the last.
  bool Touched(const GameObject* other);
  /// Plays since creation.
  int plays() const { return plays_; }

  void Awake() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

  static void Describe(TypeBuilder<ContactSound>& b);

 private:
  Ref<AudioSource> source_;
  double last_ = -1.0e9;
  int plays_ = 0;
};

}  // namespace engine
