#pragma once
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"

namespace game {

/// Points at what is coming at the player from outside the view: arrows and rocks in flight and
/// living walkers nearer than `range`. Each of `markers` (objects of the template, shown only
/// while in use, nearest threat first) is set at the edge of the screen, `distance` in front of
/// the main camera and `inset` (a share of the screen) in from its border, turned so that its
/// local +x points toward the threat, and pulses gently. It only reads the stage; nothing in
/// the game depends on it.
class ThreatMarker : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> markers;
  float distance = 2.0f;
  float inset = 0.09f;
  float range = 60.0f;

  void LateUpdate() override;

  /// For a point at `viewport` (as Camera::WorldToViewportPoint gives it; z below 0 is behind
  /// the camera) on a screen of `aspect` (width / height): false when it is inside the view;
  /// else where on the frame `inset` in from the border a marker goes (`at`, viewport units)
  /// and the angle on screen toward the point (`angle`, degrees counter-clockwise from right).
  static bool EdgePlace(engine::Vector3 viewport, float aspect, float inset, engine::Vector2& at, float& angle);

  static void Describe(engine::TypeBuilder<ThreatMarker>& b);

 private:
  engine::Ref<engine::Transform> stage_controller_;
  float clock_ = 0.0f;
  int look_again_ = 0;
};

}  // namespace game
