/*
 * Registers the Animator component under the name used to look it up.
 */
#include "engine/anim/Animator.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& registry) { registry.Register<Animator>("Animator"); }

}  // namespace engine
