// Animator controllers: any text is parsed as a controller (its clips load from the assets) and,
// when it loads, played by an animator for a few frames while every parameter is poked, so
// indices a loader let through (states, parameters, destinations) are exercised at run time.
#include <cstddef>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/LoadError.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzEngine fe;
  std::shared_ptr<engine::AnimatorController> c;
  try {
    c = engine::AnimatorController::FromText(fuzzing::AsText(data, size), "fuzz/controller.json",
                                             fe.engine().resources());
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/controller.json");
    return 0;
  }
  engine::GameObject* go = fe.engine().CreateGameObject("Animated");
  fe.engine().CreateGameObject("Arm", go->transform());
  auto* animator = go->AddComponent<engine::Animator>();
  animator->set_controller(c);
  for (int frame = 0; frame < 4; ++frame) {
    for (const auto& p : c->parameters) {
      switch (p.type) {
        case engine::AnimatorParameterType::Int: animator->SetInteger(p.name, frame); break;
        case engine::AnimatorParameterType::Float: animator->SetFloat(p.name, frame * 0.5f - 0.5f); break;
        case engine::AnimatorParameterType::Bool: animator->SetBool(p.name, frame % 2 == 0); break;
        case engine::AnimatorParameterType::Trigger: animator->SetTrigger(p.name); break;
      }
    }
    animator->Advance(frame == 2 ? 5.0f : 1.0f / 60.0f);
    for (int layer = -1; layer <= animator->layer_count(); ++layer) animator->GetCurrentAnimatorStateInfo(layer);
    fe.Step(1);
  }
  for (const auto& layer : c->layers)
    for (const auto& state : layer.states) animator->Play(state.name);
  fe.Step(1);
  return 0;
}
