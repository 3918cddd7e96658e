/*
 * Keeps each enabled light in the render system's list; disabling does not create that system just
 * to leave it.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { game_object()->engine()->GetOrAddModule<RenderSystem>().lights().Add(this); }

void Light::OnDisable() {
  if (auto* rs = game_object()->engine()->GetModule<RenderSystem>()) rs->lights().Remove(this);
}

}  // namespace engine
