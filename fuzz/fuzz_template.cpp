// Object templates (prefabs): any text is parsed and, when it is a template, built in a fresh
// engine, cloned, and run for two frames. Bad data must end in a LoadError that leaves no object
// behind; any other exception, crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>

#include "engine/assets/Instantiate.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"
#include "fuzz/FuzzEngine.h"
#include "fuzz/FuzzGameTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzEngine fe(fuzzing::RegisterGameTypes);
  std::shared_ptr<engine::Template> t;
  try {
    t = engine::Template::FromText(fuzzing::AsText(data, size), "fuzz/template.json");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/template.json");
    return 0;
  }
  engine::GameObject* root = nullptr;
  try {
    root = engine::InstantiateOrThrow(*t);
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/template.json");
    if (fe.engine().object_count() != 0) fuzzing::Violation("a failed template build left objects behind");
    return 0;
  }
  engine::Instantiate(*root);
  fe.Step(2);
  return 0;
}
