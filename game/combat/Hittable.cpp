#include "game/combat/Hittable.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

void DispatchHit(engine::GameObject& struck, const HitInfo& hit) {
  // A handler may change the object's components: look them up once, through handles.
  std::vector<engine::Ref<engine::Component>> targets;
  for (Hittable* h : struck.GetComponents<Hittable>()) targets.emplace_back(dynamic_cast<engine::Component*>(h));
  for (const auto& t : targets)
    if (auto* h = dynamic_cast<Hittable*>(t.get())) h->OnHit(hit);
}

engine::Vector3 HitDirection(engine::Vector3 from, engine::Vector3 to) {
  const engine::Vector3 d = to - from;
  const float m = d.magnitude();
  return m < 0.00001f ? engine::Vector3::zero() : d / m;
}

}  // namespace game
