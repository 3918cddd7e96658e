/*
 * Registers Behaviour and describes its "enabled" field as a property, so loading and cloning go
 * through set_enabled instead of writing a member.
 */
#include "engine/assets/TypeRegistry.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct BehaviourFields {
  static void Describe(TypeBuilder<Behaviour>& b) {
    b.Property<bool>("enabled", &Behaviour::enabled, &Behaviour::set_enabled);
  }
};
}  // namespace

void RegisterCoreTypes(TypeRegistry& registry) {
  TypeInfo& info = registry.Register<Behaviour>("Behaviour");
  TypeBuilder<Behaviour> b(info);
  BehaviourFields::Describe(b);
}

}  // namespace engine
