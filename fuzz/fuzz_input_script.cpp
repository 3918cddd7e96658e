// Recorded pointer input and recorded runs (--script FILE, --replay FILE): any text either fails
// with a LoadError naming the file and line, or gives events in frame order with known kinds and
// pointer ids, a header with a usable screen, and an end no earlier than frame 0.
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
    if (kind < 0 || kind > static_cast<int>(engine::PointerEventKind::Cancel))
      fuzzing::Violation("script event of unknown kind");
    if (ev.event.pointer_id < 0 || ev.event.pointer_id > 63) fuzzing::Violation("pointer id out of range");
  }
  if (script.header) {
    const auto& h = *script.header;
    if (h.screen_width < 1 || h.screen_height < 1 || h.screen_width > 16384 || h.screen_height > 16384 ||
        !(h.screen_dpi > 0))
      fuzzing::Violation("recording header with an unusable screen");
  }
  if (script.end_frame < -1) fuzzing::Violation("recording end before frame 0");
  return 0;
}
