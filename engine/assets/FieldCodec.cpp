#include "engine/assets/FieldCodec.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine::detail {

float FiniteFloat(const Json& j, const std::string& element) {
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    std::ostringstream s;
    s << element << "not a finite number within float's range: " << j.dump();
    throw LoadError(s.str());
  }
  return static_cast<float>(d);
}

float ReadFloat(const Json& j) {
  if (!j.is_number()) throw LoadError(std::string("expected a number, got ") + JsonTypeName(j));
  return FiniteFloat(j, "");
}

void ReadFloats(const Json& j, float* out, std::size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) throw LoadError(std::string("expected ") + what + ", got " + JsonTypeName(j));
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number())
      throw LoadError(std::string("expected ") + what + ", element " + std::to_string(i) + " is a " +
                      JsonTypeName(j[i]));
    out[i] = FiniteFloat(j[i], "element " + std::to_string(i) + ": ");
  }
}

Color ReadColor(const Json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!ok) throw LoadError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    auto byte = [&](std::size_t at) { return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float f[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) throw LoadError("expected colour components as numbers");
      f[i] = FiniteFloat(j[i], "element " + std::to_string(i) + ": ");
    }
    return {f[0], f[1], f[2], f[3]};
  }
  throw LoadError(std::string("expected a colour [r, g, b, a] or \"#RRGGBBAA\", got ") + JsonTypeName(j));
}

}  // namespace engine::detail
