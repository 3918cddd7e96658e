#pragma once
#include <string>

namespace engine {

/// The shortest text that reads back as the same float, "." as the decimal point whatever the
/// locale: what std::to_chars(float) gives ("0.1", "1e+10", "-inf", "nan").
std::string ShortestFloatText(float v);

namespace detail {
/// The same text built from printf's "%.*e" (for standard libraries without a floating-point
/// std::to_chars, such as the web toolchain's). Exposed so tests compare it with std::to_chars.
std::string ShortestFloatTextByPrintf(float v);
}  // namespace detail

}  // namespace engine
