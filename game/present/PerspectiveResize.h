#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace game {

/// Keeps a perspective camera's horizontal framing on screens narrower than 9:16 by widening the
/// vertical field of view; screens wider than 0.7 keep `fov`.
class PerspectiveResize : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PerspectiveResize>& b) {
    b.Field("fov", &PerspectiveResize::fov).Field("target_camera", &PerspectiveResize::target_camera);
  }

  /// Takes the own camera when none is set.
  void OnEnable() override;
  void LateUpdate() override;
  /// The vertical field of view in degrees for the current screen; stores the aspect. On screens
  /// so narrow that the formula has no value the view opens to its widest (180 degrees).
  float CalcFov();

  float fov = 60.0f;
  engine::Ref<engine::Camera> target_camera;
  float aspect = 0.0f;
};

}  // namespace game
