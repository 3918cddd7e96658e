/*
 * Reads and writes recorded pointer input as text with one JSON object per line. LoadInputScript
 * reads a file whole and hands it to ParseInputScript, which splits it into lines, tells header,
 * end and event lines apart by their fields, and sorts the events by frame for replay. The small
 * readers above it check one field each and throw LoadError with the file, line and field, so a
 * bad script fails as a whole instead of playing in part. The Format functions write the same
 * three kinds of line.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"

namespace engine {

namespace {

// Recorded lines are flat objects (the header holds one object and one array); anything nested
// deeper is not a script line.
constexpr int MAX_LINE_DEPTH = 4;
// Inclusive upper bound: a script may name pointers 0 to 63.
constexpr int MAX_POINTER_ID = 63;
constexpr int MAX_SCREEN_SIDE = 16384;

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

// Being noreturn lets readers such as ReadFrame and ReadKind end in this call without a return
// value.
[[noreturn]] void FieldError(const std::string& where, const char* field, const std::string& what) {
  throw LoadError(where + ": field \"" + field + "\": " + what);
}

const Json& Require(const Json& obj, const char* field, const std::string& where) {
  auto it = obj.find(field);
  if (it == obj.end()) throw LoadError(where + ": missing field \"" + field + "\"");
  return *it;
}

float ReadCoordinate(const Json& obj, const char* field, const std::string& where) {
  const Json& v = Require(obj, field, where);
  if (!v.is_number()) FieldError(where, field, std::string("expected a number, got ") + JsonTypeName(v));
  double d = v.get<double>();
  // Checked while still a double, because converting a value beyond float's range to float is
  // undefined behaviour.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    FieldError(where, field, "number out of range");
  return static_cast<float>(d);
}

std::int64_t ReadFrame(const Json& obj, const std::string& where) {
  const Json& v = Require(obj, "frame", where);
  // The unsigned case comes first because is_number_integer is also true for unsigned values, and
  // reading a large one as signed would wrap it. 9223372036854775808, one above the int64 maximum,
  // is refused here and does not turn negative.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      FieldError(where, "frame", "frame number out of range");
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < 0) FieldError(where, "frame", "expected a frame number of 0 or more, got " + std::to_string(i));
    return i;
  }
  FieldError(where, "frame", std::string("expected an integer frame number, got ") + JsonTypeName(v));
}

PointerEventKind ReadKind(const Json& obj, const std::string& where) {
  const Json& v = Require(obj, "event", where);
  if (!v.is_string()) FieldError(where, "event", std::string("expected a string, got ") + JsonTypeName(v));
  const std::string& s = v.get_ref<const std::string&>();
  if (s == "down") return PointerEventKind::Down;
  if (s == "move") return PointerEventKind::Move;
  if (s == "up") return PointerEventKind::Up;
  if (s == "cancel") return PointerEventKind::Cancel;
  FieldError(where, "event", "expected \"down\", \"move\", \"up\" or \"cancel\", got " + Json(Echo(s)).dump());
}

// Refuses fields outside the known list, so a misspelled optional field is reported. Without this,
// "pointr": 2 would be ignored and the event would go to pointer 0.
void OnlyFields(const Json& obj, std::initializer_list<const char*> known, const std::string& where) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) throw LoadError(where + ": unknown field " + Json(Echo(it.key())).dump());
  }
}

// Reads a whole number from min to max, both inclusive. max must not be negative, since it is cast
// to unsigned for the comparison. With 0 to 63, the value 64 fails on the unsigned side and -1 on
// the signed side.
int ReadInt(const Json& obj, const char* field, int min, int max, const std::string& where) {
  const Json& v = Require(obj, field, where);
  if (!v.is_number_integer()) FieldError(where, field, std::string("expected a whole number, got ") + JsonTypeName(v));
  // Unsigned first: a number above the signed range must not wrap into it.
  const bool in_range = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
                                                     static_cast<std::int64_t>(v.get<std::uint64_t>()) >= min
                                               : v.get<std::int64_t>() >= min && v.get<std::int64_t>() <= max;
  if (!in_range)
    FieldError(where, field, "expected " + std::to_string(min) + " to " + std::to_string(max) + ", got " + v.dump());
  return static_cast<int>(v.get<std::int64_t>());
}

ScriptedPointerEvent ParseEvent(const Json& obj, const std::string& where, int line) {
  OnlyFields(obj, {"frame", "event", "x", "y", "pointer"}, where);
  ScriptedPointerEvent e;
  e.line = line;
  e.frame = ReadFrame(obj, where);
  e.event.kind = ReadKind(obj, where);
  e.event.position = {ReadCoordinate(obj, "x", where), ReadCoordinate(obj, "y", where)};
  if (obj.contains("pointer")) e.event.pointer_id = ReadInt(obj, "pointer", 0, MAX_POINTER_ID, where);
  return e;
}

RecordingHeader ParseHeader(const Json& obj, const std::string& where) {
  OnlyFields(obj, {"recording", "build", "seed", "screen", "args"}, where);
  RecordingHeader h;
  // The range 1 to 1 makes this a version check: a recording with another version number is
  // refused.
  h.version = ReadInt(obj, "recording", 1, 1, where);
  const Json& build = Require(obj, "build", where);
  if (!build.is_string()) FieldError(where, "build", std::string("expected a string, got ") + JsonTypeName(build));
  h.build = build.get<std::string>();
  const Json& seed = Require(obj, "seed", where);
  // Unlike a frame number, a seed may use the full unsigned 64-bit range, so there is no upper
  // check.
  if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
    FieldError(where, "seed", std::string("expected a whole number of 0 or more, got ") + seed.dump());
  h.seed = seed.get<std::uint64_t>();
  const Json& screen = Require(obj, "screen", where);
  if (!screen.is_object()) FieldError(where, "screen", std::string("expected an object, got ") + JsonTypeName(screen));
  // Extending the prefix makes errors inside the object name both levels, as in: field "screen":
  // field "width".
  const std::string in_screen = where + ": field \"screen\"";
  OnlyFields(screen, {"width", "height", "dpi"}, in_screen);
  h.screen_width = ReadInt(screen, "width", 1, MAX_SCREEN_SIDE, in_screen);
  h.screen_height = ReadInt(screen, "height", 1, MAX_SCREEN_SIDE, in_screen);
  h.screen_dpi = ReadCoordinate(screen, "dpi", in_screen);
  // Tested after the conversion to float, so a positive number too small for a float, which
  // becomes 0, is refused too.
  if (!(h.screen_dpi > 0)) FieldError(in_screen, "dpi", "expected a number above 0");
  const Json& args = Require(obj, "args", where);
  if (!args.is_array()) FieldError(where, "args", std::string("expected an array, got ") + JsonTypeName(args));
  for (const Json& a : args) {
    if (!a.is_string()) FieldError(where, "args", std::string("expected strings, got ") + JsonTypeName(a));
    h.args.push_back(a.get<std::string>());
  }
  return h;
}

}  // namespace

InputScript ParseInputScript(std::string_view text, const std::string& file_name) {
  InputScript script;
  script.file = file_name;
  int line = 0;
  std::size_t pos = 0;
  // The bound includes text.size() so that empty text or a final newline gives one last empty
  // line, which the blank-line branch ends. For a one-character line and its newline, pos becomes
  // 2, equal to the size, and the loop runs once more.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    // Blank lines count too, so the numbers in errors match those in a text editor.
    ++line;
    pos = end + 1;
    // Files with CRLF line ends leave a carriage return here, since the split is on the newline
    // alone.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.find_first_not_of(" \t") == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    const std::string where = Where(file_name, line);
    // Once the end line has set end_frame, only blank lines may follow; a second end line is
    // refused here as well.
    if (script.end_frame >= 0) throw LoadError(where + ": a line after the recording's end");
    Json obj = ParseJson(l, where, MAX_LINE_DEPTH);
    if (!obj.is_object()) throw LoadError(where + ": expected a JSON object, got " + JsonTypeName(obj));
    if (obj.contains("recording")) {
      // Blank lines may come before the header, but an event or another header may not.
      if (!script.events.empty() || script.header)
        throw LoadError(where + ": a recording's header must be its first line");
      script.header = ParseHeader(obj, where);
    } else if (obj.contains("end")) {
      OnlyFields(obj, {"end"}, where);
      const Json& v = obj["end"];
      // Wrapping the value under "frame" reuses ReadFrame's checks. Its error would name the wrong
      // field, so the catch below throws one that names "end".
      Json as_frame = {{"frame", v}};
      try {
        script.end_frame = ReadFrame(as_frame, where);
      } catch (const LoadError&) {
        FieldError(where, "end", std::string("expected a frame number of 0 or more, got ") + v.dump());
      }
    } else {
      script.events.push_back(ParseEvent(obj, where, line));
    }
    if (end == text.size()) break;
  }
  // The sort must be stable: a down and an up on the same frame have to replay in the order they
  // were written. Replay walks the list forward and stops at the first later frame, so it needs
  // this order.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptedPointerEvent& a, const ScriptedPointerEvent& b) { return a.frame < b.frame; });
  return script;
}

std::string FormatRecordingHeader(const RecordingHeader& header) {
  Json screen = {{"width", header.screen_width}, {"height", header.screen_height}, {"dpi", header.screen_dpi}};
  Json h = {{"recording", header.version},
            {"build", header.build},
            {"seed", header.seed},
            {"screen", screen},
            {"args", header.args}};
  // dump() without an indent keeps the header on one line, and a newline inside an argument is
  // escaped, so the line-based parser can read it back.
  return h.dump() + "\n";
}

std::string FormatRecordingEvent(std::int64_t frame, const PointerEvent& event) {
  // Indexed by the numeric value of PointerEventKind, so the order here must match that enum.
  static const char* const KINDS[] = {"down", "move", "up", "cancel"};
  // %.9g gives back the same float.
  char line[160];
  // The longest result stays under 90 characters, with a full 64-bit frame number and two signed
  // nine-digit coordinates, so the buffer does not cut it off.
  std::snprintf(line, sizeof line, "{\"frame\":%lld,\"event\":\"%s\",\"x\":%.9g,\"y\":%.9g",
                static_cast<long long>(frame), KINDS[static_cast<int>(event.kind)],
                static_cast<double>(event.position.x), static_cast<double>(event.position.y));
  std::string out = line;
  // Pointer 0 is left out because ParseEvent takes a missing field as 0.
  if (event.pointer_id != 0) out += ",\"pointer\":" + std::to_string(event.pointer_id);
  return out + "}\n";
}

std::string FormatRecordingEnd(std::int64_t frame) { return "{\"end\":" + std::to_string(frame) + "}\n"; }

InputScript LoadInputScript(const std::filesystem::path& path) {
  std::error_code ec;
  // Some platforms let a directory open as a stream and fail only on reading, so it is caught
  // first with a clearer message.
  if (std::filesystem::is_directory(path, ec)) throw LoadError(path.string() + ": is a directory, not an input script");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path.string() + ": cannot open the input script");
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail bit on ss, not the bad bit on in, so it passes here and parses to
  // a script without events.
  if (in.bad()) throw LoadError(path.string() + ": cannot read the input script");
  return ParseInputScript(ss.str(), path.string());
}

}  // namespace engine
