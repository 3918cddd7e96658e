// Animation clips: any text is parsed as a clip and, when it loads, played on a small rig whose
// paths the seed clips name, with its events sent as messages, across loops and long frames.
#include <cstddef>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/LoadError.h"
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzEngine fe;
  std::shared_ptr<engine::AnimationClip> clip;
  try {
    clip = engine::AnimationClip::FromText(fuzzing::AsText(data, size), "fuzz/clip.json");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/clip.json");
    return 0;
  }
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "fuzz/controller";
  engine::AnimatorLayer layer;
  layer.name = "Base Layer";
  engine::AnimatorState state;
  state.name = "Play";
  state.clip = clip;
  layer.states.push_back(state);
  c->layers.push_back(layer);

  engine::Engine& e = fe.engine();
  engine::GameObject* go = e.CreateGameObject("Rig");
  engine::GameObject* arm = e.CreateGameObject("Arm", go->transform());
  e.CreateGameObject("Hand", arm->transform());
  e.CreateGameObject("Image", go->transform());
  go->AddComponent<fuzzing::FuzzProbe>();
  auto* animator = go->AddComponent<engine::Animator>();
  animator->set_controller(c);
  const float steps[] = {0.0f, 1.0f / 60.0f, 0.25f, 3.0f, 1.0f / 60.0f};
  for (float dt : steps) animator->Advance(dt);
  fe.Step(2);
  return 0;
}
