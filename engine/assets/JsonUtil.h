#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

/// Deepest nesting of arrays and objects that a loader of outside JSON accepts.
constexpr int MAX_JSON_DEPTH = 64;

/// Parses outside JSON text. Throws LoadError naming `file` on malformed text or nesting deeper
/// than `max_depth` (checked before the parser walks it, so hostile input cannot exhaust the stack).
Json ParseJson(std::string_view text, const std::string& file, int max_depth = MAX_JSON_DEPTH);

/// Short name of a JSON value's type for error messages ("number", "string", ...).
const char* JsonTypeName(const Json& j);

}  // namespace engine
