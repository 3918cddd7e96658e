#pragma once
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

/// A ribbon behind a moving object (an arrow in flight), facing the camera: the places `target`
/// passed during the last `length` seconds, sampled every `interval` seconds and drawn `width`
/// wide (world units) through the DynamicLine and MeshFilter on the same object, narrowing to
/// nothing at its tail. The trail's object may move with the target; the ribbon stays where the
/// target was. It stops growing while the target stands still and empties out.
class MotionTrail : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;

  float GetLength() const { return length_; }
  /// Seconds of history kept; above 0 (a template with 0 or less fails to load).
  void SetLength(float v);
  float GetInterval() const { return interval_; }
  void SetInterval(float v);
  float GetWidth() const { return width_; }
  void SetWidth(float v);

  void OnEnable() override;
  void LateUpdate() override;

  /// The kept samples, newest last (world positions).
  const std::vector<engine::Vector3>& points() const { return points_; }

  static void Describe(engine::TypeBuilder<MotionTrail>& b);

 private:
  struct Sample {
    engine::Vector3 p;
    float t;
  };
  float length_ = 0.6f;
  float interval_ = 0.04f;
  float width_ = 0.5f;
  std::vector<Sample> samples_;
  std::vector<engine::Vector3> points_;
  float clock_ = 0.0f;
  float since_ = 0.0f;
};

}  // namespace game
