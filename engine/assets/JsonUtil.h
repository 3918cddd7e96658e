#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

/// Deepest nesting of arrays and objects that a loader of outside JSON accepts.
constexpr int MAX_JSON_DEPTH = 64;

/// What a parse does with a key given twice in one object.
enum class RepeatedKeys {
  LastWins,  // the JSON default; for data written by others (receipts, stored preferences)
  Refuse,    // for authored assets, where a repeated key is a merge or editing slip that would
             // silently drop the first value (a second "children" list hides the first)
};

/// Parses outside JSON text. Throws LoadError naming `file` on malformed text, on nesting deeper
/// than `max_depth` (checked before the parser walks it, so hostile input cannot exhaust the stack)
/// and, with RepeatedKeys::Refuse, on a key given twice in one object (naming the key and the keys
/// above it).
Json ParseJson(std::string_view text, const std::string& file, int max_depth = MAX_JSON_DEPTH,
               RepeatedKeys repeated = RepeatedKeys::LastWins);

/// Short name of a JSON value's type for error messages ("number", "string", ...).
const char* JsonTypeName(const Json& j);

}  // namespace engine
