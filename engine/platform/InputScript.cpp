#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"

namespace engine {

namespace {

// Recorded lines are flat objects; anything nested deeper is not a script line.
constexpr int kMaxLineDepth = 4;

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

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
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    FieldError(where, field, "number out of range");
  return static_cast<float>(d);
}

std::int64_t ReadFrame(const Json& obj, const std::string& where) {
  const Json& v = Require(obj, "frame", where);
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
  FieldError(where, "event", "expected \"down\", \"move\" or \"up\", got " + Json(s).dump());
}

ScriptedPointerEvent ParseLine(std::string_view text, const std::string& where, int line) {
  Json obj = ParseJson(text, where, kMaxLineDepth);
  if (!obj.is_object()) throw LoadError(where + ": expected a JSON object, got " + JsonTypeName(obj));
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (k != "frame" && k != "event" && k != "x" && k != "y")
      throw LoadError(where + ": unknown field " + Json(Echo(k)).dump());
  }
  ScriptedPointerEvent e;
  e.line = line;
  e.frame = ReadFrame(obj, where);
  e.event.kind = ReadKind(obj, where);
  e.event.position = {ReadCoordinate(obj, "x", where), ReadCoordinate(obj, "y", where)};
  return e;
}

}  // namespace

InputScript ParseInputScript(std::string_view text, const std::string& file_name) {
  InputScript script;
  script.file = file_name;
  int line = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    ++line;
    pos = end + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.find_first_not_of(" \t") == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    script.events.push_back(ParseLine(l, Where(file_name, line), line));
    if (end == text.size()) break;
  }
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptedPointerEvent& a, const ScriptedPointerEvent& b) { return a.frame < b.frame; });
  return script;
}

InputScript LoadInputScript(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw LoadError(path.string() + ": is a directory, not an input script");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path.string() + ": cannot open the input script");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw LoadError(path.string() + ": cannot read the input script");
  return ParseInputScript(ss.str(), path.string());
}

}  // namespace engine
