#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// libc++ before 14 declares no floating-point std::to_chars.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define ENGINE_HAS_FLOAT_TO_CHARS 0
#else
#define ENGINE_HAS_FLOAT_TO_CHARS 1
#endif

namespace engine {

namespace detail {

std::string ShortestFloatTextByPrintf(float v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // The fewest significant digits that read back as `v` (9 always do for a float).
  char sci[48];
  for (int precision = 0; precision <= 9; ++precision) {
    std::snprintf(sci, sizeof sci, "%.*e", precision, static_cast<double>(v));
    for (char* c = sci; *c; ++c) {
      if (*c == ',') *c = '.';  // a locale's decimal comma
    }
    if (std::strtof(sci, nullptr) == v) break;
  }
  // Split "-d.ddde+XX" into sign, digits and exponent.
  std::string text(sci);
  std::string sign;
  std::size_t i = 0;
  if (text[i] == '-') {
    sign = "-";
    ++i;
  }
  const std::size_t e_pos = text.find('e');
  std::string digits;
  for (std::size_t k = i; k < e_pos; ++k) {
    if (text[k] != '.') digits += text[k];
  }
  const int exponent = std::atoi(text.c_str() + e_pos + 1);
  // Scientific as std::to_chars writes it: "d.ddde+XX", at least two exponent digits.
  std::string scientific(1, digits[0]);
  if (digits.size() > 1) {
    scientific += '.';
    scientific.append(digits, 1, std::string::npos);
  }
  char exp_text[16];
  std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += exp_text;
  // Fixed notation with the same digits.
  std::string fixed;
  if (exponent < 0) {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_digits) {
      // A whole number is written exactly in fixed notation (90282311680, not 90282310000).
      char whole[64];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
      fixed = whole;
    } else {
      fixed = digits.substr(0, int_digits) + "." + digits.substr(int_digits);
    }
  }
  // std::to_chars takes the shorter of the two, fixed on a tie.
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace detail

std::string ShortestFloatText(float v) {
#if ENGINE_HAS_FLOAT_TO_CHARS
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
#else
  return detail::ShortestFloatTextByPrintf(v);
#endif
}

}  // namespace engine
