#include "game/combat/AnimCallbackEvent.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

std::function<void(const std::string&)>& AnimCallbackEvent::callback_cmd() {
  static std::function<void(const std::string&)> cmd = [](const std::string&) {};
  return cmd;
}

void AnimCallbackEvent::Describe(engine::TypeBuilder<AnimCallbackEvent>& b) {
  b.Message("CallEvent", &AnimCallbackEvent::CallEvent)
      .Message("CallCommand", &AnimCallbackEvent::CallCommand)
      .Message("CloseSelf", &AnimCallbackEvent::CloseSelf);
}

void Billboard::LateUpdate() {
  if (engine::Camera* cam = engine::Camera::main()) transform()->set_rotation(cam->transform()->rotation());
}

}  // namespace game
