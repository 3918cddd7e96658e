/*
 * Registers the physics components with the type registry under the names used to look them up,
 * with the bases Collider and Joint ahead of the concrete types that give them as their second
 * template argument.
 */
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Register<Rigidbody>("Rigidbody");
  registry.Register<Collider>("Collider");
  registry.Register<BoxCollider, Collider>("BoxCollider");
  registry.Register<SphereCollider, Collider>("SphereCollider");
  registry.Register<CapsuleCollider, Collider>("CapsuleCollider");
  registry.Register<Joint>("Joint");
  registry.Register<CharacterJoint, Joint>("CharacterJoint");
  registry.Register<HingeJoint, Joint>("HingeJoint");
}

}  // namespace engine
