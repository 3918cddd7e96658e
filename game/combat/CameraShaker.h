#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"

namespace game {

/// The three values of one camera shake.
class ShakeInfo {
 public:
  ShakeInfo() = default;
  ShakeInfo(float duration, float strength, float vibrato)
      : duration_(duration), strength_(strength), vibrato_(vibrato) {}
  float Duration() const { return duration_; }
  float Strength() const { return strength_; }
  float Vibrato() const { return vibrato_; }

 private:
  float duration_ = 0.0f, strength_ = 0.0f, vibrato_ = 0.0f;
};

/// Jitters the camera's local position: random steps of `Strength`, kept within `Vibrato` of
/// rest, the limit shrinking linearly to 0 over `Duration`; a new shake replaces a running one.
class CameraShaker : public engine::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  void StartShake(float duration, float strength, float vibrato);
  static engine::Vector3 UpdateShakePosition(engine::Vector3 currentPosition, const ShakeInfo& shakeInfo,
                                             float totalTime, engine::Vector3 initPosition);
  bool IsShaking() const { return _isDoShake; }
  engine::Vector3 InitPosition() const { return _initPosition; }

 private:
  ShakeInfo _shakeInfo;
  engine::Vector3 _initPosition;
  bool _isDoShake = false;
  float _totalShakeTime = 0.0f;
};

}  // namespace game
