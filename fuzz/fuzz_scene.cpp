// Scenes: any text is parsed as a scene template ({"objects": [node, ...], ...}) and its objects
// are built as scene roots in a fresh engine, then run for two frames. Bad data must end in a
// LoadError that leaves no object behind.
#include <cstddef>
#include <cstdint>

#include "engine/assets/Instantiate.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzGameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzEngine fe(fuzzing::RegisterGameTypes);
  try {
    auto t = engine::Template::FromText(fuzzing::AsText(data, size), "fuzz/scene.json");
    auto objects = t->root.find("objects");
    if (objects == t->root.end()) return 0;
    engine::BuildSceneObjects(*objects, t->path);
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/scene.json");
    if (fe.engine().object_count() != 0) fuzzing::Violation("a failed scene build left objects behind");
    return 0;
  }
  fe.Step(2);
  fe.engine().DestroySceneObjects();
  return 0;
}
