#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/render/Camera.h"

namespace game {

/// Keeps its camera's picture at the aspect `aspect_` (x : y) with bars: left and right on wider
/// screens, above and below on taller ones.
class AcpectKeeper : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<AcpectKeeper>& b) { b.Field("aspect_", &AcpectKeeper::aspect_); }

  void OnEnable() override;
  void Update() override;

  engine::Vector2 aspect_{9.0f, 16.0f};

 private:
  engine::Ref<engine::Camera> camera_;
};

}  // namespace game
