#pragma once
// Contact recording and small scene builders for the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace testing_support {

/// Records the first-contact callbacks its object receives, as "Collision:<other object>" or
/// "Trigger:<other object>", and keeps the last Collision it was given.
class ContactRecorder : public engine::Behaviour {
 public:
  std::vector<std::string> events;
  engine::Collision last;
  std::function<void(const engine::Collision&)> on_collision = [](const engine::Collision&) {};

  void OnCollisionEnter(const engine::Collision& c) override {
    events.push_back("Collision:" + (c.game_object ? c.game_object->name() : std::string("?")));
    last = c;
    on_collision(c);
  }
  void OnTriggerEnter(engine::Collider* other) override {
    events.push_back("Trigger:" + (other ? other->game_object()->name() : std::string("?")));
  }
};

enum class BodyKind { None, Dynamic, Kinematic };

/// An object with a box collider (and a body of the given kind) at `position`.
inline engine::GameObject* MakeBox(engine::Engine& e, const std::string& name, engine::Vector3 position,
                                   engine::Vector3 size, BodyKind kind, bool trigger = false,
                                   engine::Transform* parent = nullptr) {
  engine::GameObject* go = e.CreateGameObject(name, parent);
  go->transform()->set_position(position);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->set_size(size);
  box->set_is_trigger(trigger);
  if (kind != BodyKind::None) go->AddComponent<engine::Rigidbody>()->set_is_kinematic(kind == BodyKind::Kinematic);
  return go;
}

inline engine::GameObject* MakeSphere(engine::Engine& e, const std::string& name, engine::Vector3 position,
                                      float radius, BodyKind kind, bool trigger = false) {
  engine::GameObject* go = e.CreateGameObject(name);
  go->transform()->set_position(position);
  auto* s = go->AddComponent<engine::SphereCollider>();
  s->set_radius(radius);
  s->set_is_trigger(trigger);
  if (kind != BodyKind::None) go->AddComponent<engine::Rigidbody>()->set_is_kinematic(kind == BodyKind::Kinematic);
  return go;
}

/// One frame of exactly one fixed step (0.02 s).
inline void FixedSteps(engine::Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.Step(e.time().fixed_delta_time);
}

}  // namespace testing_support
