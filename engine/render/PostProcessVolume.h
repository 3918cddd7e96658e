#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/render/PostProcessProfile.h"

namespace engine {

/// Applies its profile's effects to the picture: everywhere when global (the only kind drawn
/// here), blended by `weight`; among several, the highest `priority` wins.
class PostProcessVolume final : public Behaviour {
 public:
  /// The volume's own profile; changes show from the next frame.
  PostProcessProfile& profile() { return profile_; }
  const PostProcessProfile& profile() const { return profile_; }
  bool is_global() const { return is_global_; }
  void set_is_global(bool g) { is_global_ = g; }
  float weight() const { return weight_; }
  void set_weight(float w) { weight_ = w; }
  float priority() const { return priority_; }
  void set_priority(float p) { priority_ = p; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<PostProcessVolume>& b) {
    b.Field("profile", &PostProcessVolume::profile_)
        .Field("isGlobal", &PostProcessVolume::is_global_)
        .Field("weight", &PostProcessVolume::weight_)
        .Field("priority", &PostProcessVolume::priority_);
  }

 private:
  PostProcessProfile profile_;
  bool is_global_ = true;
  float weight_ = 1.0f;
  float priority_ = 0.0f;
};

}  // namespace engine
