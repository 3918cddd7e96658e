#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

/// A cancel ends a press without releasing it: the platform took the pointer away (a touch the
/// system claimed for a gesture, a page hidden mid-press), so nothing acts on it as a release.
enum class PointerEventKind { Down = 0, Move = 1, Up = 2, Cancel = 3 };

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

/// What a recording says about its run, from its first line:
///   {"recording": 1, "build": ID, "seed": N, "screen": {"width": W, "height": H, "dpi": D},
///    "args": ["--stages", "5", ...]}
/// `args` are the command-line options that shaped the run, for the program to read again.
struct RecordingHeader {
  int version = 1;
  std::string build;
  std::uint64_t seed = 0;
  int screen_width = 0, screen_height = 0;
  float screen_dpi = 0;
  std::vector<std::string> args;
};

/// Recorded pointer input: one JSON object per line,
///   {"frame": F, "event": "down" | "move" | "up" | "cancel", "x": X, "y": Y, "pointer": P}
/// with F the frame number (Time::frame_count, the first frame is 1), X, Y screen pixels from the
/// bottom-left corner and P the pointer id (optional, default 0). Blank lines are skipped. Events
/// are kept in frame order (lines naming the same frame keep their order). A recording of a whole
/// run adds a header line first (RecordingHeader) and {"end": F}, the run's last frame, last.
struct InputScript {
  std::string file;
  std::vector<ScriptedPointerEvent> events;
  std::optional<RecordingHeader> header;
  std::int64_t end_frame = -1;  // -1: the script does not say where the run ended
};

/// Parses script text. Any malformed line throws LoadError naming `file_name`, the line and the
/// field; no other exception escapes, whatever the input.
InputScript ParseInputScript(std::string_view text, const std::string& file_name);
/// Reads and parses a script file; an unreadable file is a LoadError naming it.
InputScript LoadInputScript(const std::filesystem::path& path);

/// The lines of a recording, each ending in a newline; they parse back to the same values
/// (coordinates are written with enough digits to give the same float).
std::string FormatRecordingHeader(const RecordingHeader& header);
std::string FormatRecordingEvent(std::int64_t frame, const PointerEvent& event);
std::string FormatRecordingEnd(std::int64_t frame);

}  // namespace engine
