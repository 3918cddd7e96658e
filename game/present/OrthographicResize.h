#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

/// Keeps an orthographic camera's framing on tall screens: the size is the reference (the local
/// z scale of `size`) scaled from a 9:16 screen by the screen's aspect, capped at `maxAspect`.
class OrthographicResize : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<OrthographicResize>& b) {
    b.Field("size", &OrthographicResize::size)
        .Field("target_camera", &OrthographicResize::target_camera)
        .Field("maxAspect", &OrthographicResize::maxAspect);
  }

  /// Takes the own camera when none is set.
  void OnEnable() override;
  void LateUpdate() override;
  /// The orthographic size for the current screen (a reference of 1 when `size` is unset);
  /// stores the aspect used.
  float CalcSize();

  engine::Ref<engine::Transform> size;
  engine::Ref<engine::Camera> target_camera;
  float aspect = 0.0f;
  float maxAspect = 0.55f;
};

}  // namespace game
