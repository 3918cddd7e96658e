// Recorded pointer input (--script FILE): any text either fails with a LoadError naming the file
// and line, or gives events in frame order with known kinds.
#include <cstddef>
#include <cstdint>

#include "engine/assets/LoadError.h"
#include "engine/platform/InputScript.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::InputScript script;
  try {
    script = engine::ParseInputScript(fuzzing::AsText(data, size), "fuzz/input.jsonl");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "fuzz/input.jsonl");
    return 0;
  }
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    const auto& ev = script.events[i];
    if (i > 0 && ev.frame < script.events[i - 1].frame) fuzzing::Violation("script events out of frame order");
    int kind = static_cast<int>(ev.event.kind);
    if (kind < 0 || kind > 2) fuzzing::Violation("script event of unknown kind");
  }
  return 0;
}
