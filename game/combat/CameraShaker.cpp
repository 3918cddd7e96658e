/*
 * Shakes by a random walk: each frame steps on from where the last one left the transform, clamped
 * around the rest position taken in Awake, which is restored exactly at the end.
 */
#include "game/combat/CameraShaker.h"

#include "engine/core/Engine.h"

namespace game {

using engine::Vector3;

void CameraShaker::Awake() { _initPosition = transform()->local_position(); }

void CameraShaker::StartShake(float duration, float strength, float vibrato) {
  _shakeInfo = ShakeInfo(duration, strength, vibrato);
  _isDoShake = true;
  _totalShakeTime = 0.0f;
}

Vector3 CameraShaker::UpdateShakePosition(Vector3 current, const ShakeInfo& info, float totalTime, Vector3 init) {
  float x = current.x + engine::Random::Range(-info.Strength(), info.Strength());
  float y = current.y + engine::Random::Range(-info.Strength(), info.Strength());
  // With Vibrato 0.4 and Duration 2, the limit is 0.4 at the start and 0.2 after one second.
  float limit = info.Vibrato() * (1.0f - totalTime / info.Duration());
  x = engine::Mathf::Clamp(x, init.x - limit, init.x + limit);
  y = engine::Mathf::Clamp(y, init.y - limit, init.y + limit);
  return {x, y, current.z};
}

void CameraShaker::Update() {
  if (!_isDoShake) return;
  transform()->set_local_position(
      UpdateShakePosition(transform()->local_position(), _shakeInfo, _totalShakeTime, _initPosition));
  // Added after the move, so the time passed in stays below a positive Duration and the limit
  // stays above 0.
  _totalShakeTime += engine::Time::delta_time();
  if (_totalShakeTime >= _shakeInfo.Duration()) {
    _isDoShake = false;
    _totalShakeTime = 0.0f;
    transform()->set_local_position(_initPosition);
  }
}

}  // namespace game
