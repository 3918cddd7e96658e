/*
 * Turns JSON text into a tree, with failures in the text reported as LoadError carrying the file
 * name. A scan of the raw characters bounds the nesting before the parser builds anything. The
 * parse then runs either plainly or with a callback that keeps one key set per open object, so a
 * repeated key stops it midway.
 */
#include "engine/assets/JsonUtil.h"

#include <set>
#include <vector>

#include "engine/assets/LoadError.h"

namespace engine {

namespace {

// Follows the parser's objects and refuses a key seen before in the same object.
class RepeatedKeyCheck {
 public:
  explicit RepeatedKeyCheck(const std::string& file) : file_(file) {}

  bool operator()(int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start: objects_.push_back({}); break;
      case Json::parse_event_t::object_end:
        if (!objects_.empty()) objects_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!objects_.empty() && parsed.is_string()) {
          Object& o = objects_.back();
          o.last_key = parsed.get_ref<const std::string&>();
          // last_key is set before the insert, so Where() starts with the repeated key itself:
          // {"a":{"b":1,"b":2}} reports "b" in "a".
          if (!o.keys.insert(o.last_key).second) throw LoadError(file_ + ": key " + Where() + " appears twice");
        }
        break;
      default: break;
    }
    // Returning false would make the parser drop the value; this callback only checks.
    return true;
  }

 private:
  struct Object {
    std::set<std::string> keys;
    std::string last_key;
  };

  // "children" within "TxtComplete" within ...: the repeated key and the keys that lead to it.
  std::string Where() const {
    std::string where;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
      if (it->last_key.empty()) continue;
      where += where.empty() ? "" : " in ";
      where += "\"" + (it->last_key.size() > 64 ? it->last_key.substr(0, 64) + "..." : it->last_key) + "\"";
      // Tested after appending, so the text can pass 512 by one entry: at most 512 + 73 = 585
      // bytes.
      if (where.size() > 512) break;
    }
    return where;
  }

  // A reference: the string must outlive the parse that uses this check.
  const std::string& file_;
  std::vector<Object> objects_;
};

}  // namespace

Json ParseJson(std::string_view text, const std::string& file, int max_depth, RepeatedKeys repeated) {
  int depth = 0;
  bool in_string = false, escape = false;
  for (char ch : text) {
    // Brackets inside strings are not nesting, and an escaped quote does not end a string.
    if (in_string) {
      if (escape)
        escape = false;
      else if (ch == '\\')
        escape = true;
      else if (ch == '"')
        in_string = false;
      continue;
    }
    if (ch == '"')
      in_string = true;
    else if (ch == '[' || ch == '{') {
      // With max_depth 2, "[[],[]]" passes and "[[[" throws at its third bracket. Bracket kinds
      // are not matched here; the parser rejects mismatches.
      if (++depth > max_depth)
        throw LoadError(file + ": JSON nested deeper than " + std::to_string(max_depth) + " levels");
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  // parse_error derives from Json::exception, so its handler must come first to report the byte.
  try {
    if (repeated == RepeatedKeys::Refuse) return Json::parse(text.begin(), text.end(), RepeatedKeyCheck(file));
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    throw LoadError(file + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
  } catch (const Json::exception& e) {
    // A number too large for a double ("1e999") is reported as out_of_range, not as a parse error.
    throw LoadError(file + ": malformed JSON: " + e.what());
  }
}

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "number";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    // Binary and discarded values end here.
    default: return "value";
  }
}

}  // namespace engine
