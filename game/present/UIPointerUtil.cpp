/*
 * Casts the pointer position held by the current engine's InputState through the current event
 * system; the yes-or-no query runs the same full cast and only checks whether the list is empty.
 */
#include "game/present/UIPointerUtil.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace game::UI {

std::vector<engine::RaycastResult> UIPointerUtil::GetPointerOverUIObjects() {
  engine::EventSystem* es = engine::EventSystem::current();
  engine::Engine* e = engine::Engine::Current();
  if (!es || !e) return {};
  const engine::InputState* input = e->GetModule<engine::InputState>();
  if (!input || !input->has_pointer()) return {};
  return es->RaycastAll(input->mouse_position());
}

bool UIPointerUtil::IsPointerOverUIObject() { return !GetPointerOverUIObjects().empty(); }

}  // namespace game::UI
