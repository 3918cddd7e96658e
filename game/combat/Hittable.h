#pragma once
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
}

namespace game {

/// One hit by a bullet or a shock wave.
struct HitInfo {
  /// From the projectile (or the wave's centre) to the struck object, normalised; zero when they
  /// coincide.
  engine::Vector3 direction;
  bool shock_wave = false;
};

/// Something a bullet or a shock wave can hit: a giant's body part, a small enemy's body. The
/// projectile and the wave call it on every component of the struck object that implements it.
class Hittable {
 public:
  virtual void OnHit(const HitInfo& hit) = 0;

 protected:
  ~Hittable() = default;
};

/// Calls OnHit on every Hittable component of `struck`, in component order.
void DispatchHit(engine::GameObject& struck, const HitInfo& hit);

/// `to - from` normalised, or zero when the two points coincide.
engine::Vector3 HitDirection(engine::Vector3 from, engine::Vector3 to);

}  // namespace game
