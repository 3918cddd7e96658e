#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

/// On a bone of a detached limb copy: each time the copy is switched on, the bone takes the pose of
/// the live body part it replaces (`parts_`), so the copy appears exactly where the limb was.
class ShadowPartsController : public engine::Behaviour {
 public:
  void OnEnable() override;

  static void Describe(engine::TypeBuilder<ShadowPartsController>& b);

 private:
  engine::Ref<engine::Transform> parts_;
};

}  // namespace game
