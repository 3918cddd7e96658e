/*
 * Converts JSON numbers, number arrays and colours into engine values for the FieldCodec
 * templates, throwing LoadError on a wrong shape or range. ReadFloat, ReadFloats and ReadColor
 * check that a value is a number and then pass it to FiniteFloat, which does the narrowing to
 * float.
 */
#include "engine/assets/FieldCodec.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace engine::detail {

// `element` is the index of the number in its array, or -1 for a lone number; the message that
// names it is spelled only on an error (a stage reads tens of thousands of numbers).
float FiniteFloat(const Json& j, long element) {
  const double d = j.get<double>();
  // Tested while still a double, because converting a value outside float's range is undefined
  // behaviour.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    std::ostringstream s;
    if (element >= 0) s << "element " << element << ": ";
    s << "not a finite number within float's range: " << j.dump();
    throw LoadError(s.str());
  }
  return static_cast<float>(d);
}

float ReadFloat(const Json& j) {
  if (!j.is_number()) throw LoadError(std::string("expected a number, got ") + JsonTypeName(j));
  return FiniteFloat(j, -1);
}

// `out` must have room for n floats. A bad element throws after earlier ones have been written, so
// callers should read into a temporary.
void ReadFloats(const Json& j, float* out, std::size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) throw LoadError(std::string("expected ") + what + ", got " + JsonTypeName(j));
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number())
      throw LoadError(std::string("expected ") + what + ", element " + std::to_string(i) + " is a " +
                      JsonTypeName(j[i]));
    out[i] = FiniteFloat(j[i], static_cast<long>(i));
  }
}

Color ReadColor(const Json& j) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i])) != 0;
    if (!ok) throw LoadError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    auto digit = [&](std::size_t at) {
      const char c = s[at];
      // Setting bit 0x20 lowers the letter's case: 'F' becomes 'f', and 'f' - 'a' + 10 gives 15.
      return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;  // a checked hex digit, either case
    };
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    auto byte = [&](std::size_t at) { return static_cast<float>(digit(at) * 16 + digit(at + 1)) / 255.0f; };
    return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a three-element array gives an opaque colour.
    float f[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) throw LoadError("expected colour components as numbers");
      f[i] = FiniteFloat(j[i], static_cast<long>(i));
    }
    return {f[0], f[1], f[2], f[3]};
  }
  throw LoadError(std::string("expected a colour [r, g, b, a] or \"#RRGGBBAA\", got ") + JsonTypeName(j));
}

}  // namespace engine::detail
