#pragma once
#include <string>
#include <variant>

namespace engine {

/// Optional argument of a message or an animation event: none, an int, a float or a string.
using MessageArg = std::variant<std::monostate, int, float, std::string>;

}  // namespace engine
