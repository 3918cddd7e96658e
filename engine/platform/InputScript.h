#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

enum class PointerEventKind { Down = 0, Move = 1, Up = 2 };

/// One raw pointer event: screen pixels, origin bottom-left; pointer 0 is the primary pointer.
struct PointerEvent {
  PointerEventKind kind = PointerEventKind::Move;
  Vector2 position;
  int pointer_id = 0;
};

struct ScriptedPointerEvent {
  std::int64_t frame = 0;
  PointerEvent event;
  int line = 0;  // 1-based line of the script it came from
};

/// Recorded pointer input: one JSON object per line,
///   {"frame": F, "event": "down" | "move" | "up", "x": X, "y": Y}
/// with F the frame number (Time::frameCount, the first frame is 1) and X, Y screen pixels from
/// the bottom-left corner. Blank lines are skipped. Events are kept in frame order (lines naming
/// the same frame keep their order).
struct InputScript {
  std::string file;
  std::vector<ScriptedPointerEvent> events;
};

/// Parses script text. Any malformed line throws LoadError naming `file_name`, the line and the
/// field; no other exception escapes, whatever the input.
InputScript ParseInputScript(std::string_view text, const std::string& file_name);
/// Reads and parses a script file; an unreadable file is a LoadError naming it.
InputScript LoadInputScript(const std::filesystem::path& path);

}  // namespace engine
