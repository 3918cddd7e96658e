/*
 * Matches its object's rotation to the main camera in LateUpdate, leaving it unchanged without
 * one.
 */
#include "game/combat/Billboard.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void Billboard::LateUpdate() {
  if (engine::Camera* cam = engine::Camera::main()) transform()->set_rotation(cam->transform()->rotation());
}

}  // namespace game
