#pragma once
#include <memory>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
}

namespace game {

class AudioSourceManager;

/// A bullet: flies on a shallow arc toward the point it was fired at and hands its first contact
/// to what it struck (a giant's part, a small enemy, a tree, an arrow or a rock), then leaves an
/// impact effect and destroys itself. Later contacts of the same bullet are ignored.
class ProjectileController : public engine::Behaviour {
 public:
  /// Starts the flight from the current pose along the current forward; `distance_` is the length
  /// to the target point.
  void Init(float distance_);
  void SetActiveStage(engine::Transform* stage_) { active_stage_ = stage_; }

  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& c) override;

  bool shooting() const { return shoot_; }
  float need_time() const { return need_time_; }
  float parabola_factor() const { return parabola_factor_; }

  static void Describe(engine::TypeBuilder<ProjectileController>& b);

 private:
  void Impact(engine::GameObject* struck);

  float speed = 60.0f;
  std::shared_ptr<const engine::Template> rocketExplosion;
  engine::Ref<AudioSourceManager> audio_source_manager_;
  float parabola_factor_ = 0.0f;
  engine::Vector3 start_shoot_pos_{};
  float need_time_ = 0.0f;
  float elapsed_ = 0.0f;
  bool hit_ = false;
  bool shoot_ = false;
  bool destroy_ = false;
  engine::Ref<engine::Transform> active_stage_;
};

}  // namespace game
