#pragma once

namespace engine {
class Transform;
}

namespace game {

/// The stage session's HUD as the player's controller sees it: the touch surface it listens on,
/// the reticle and the zoom vignette. The stage session (game/stage) implements it.
class StageHud {
 public:
  /// The touch input surface (its event trigger carries the player's press, drag and release).
  virtual engine::Transform* GetButtonInput() const = 0;
  virtual bool ReticleShown() const = 0;
  virtual void ControlReticle(bool active_) = 0;
  virtual void ControlVignette(float target_intensity_) = 0;

 protected:
  ~StageHud() = default;
};

}  // namespace game
