#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace KestrelSample {

/// String helpers of the sample screens: blank tests, rich-text tags for labels, and number and
/// colour formatting. All static; the NG word list belongs to the current engine (one program run).
class StringUtil {
 public:
  /// True for a missing, empty or whitespace-only string.
  static bool IsNullOrEmptyOrWhiteSpace(std::string_view value);
  static bool IsNullOrEmptyOrWhiteSpace(const std::string& value) {
    return IsNullOrEmptyOrWhiteSpace(std::string_view(value));
  }
  static bool IsNullOrEmptyOrWhiteSpace(const char* value) {
    return !value || IsNullOrEmptyOrWhiteSpace(std::string_view(value));
  }
  static bool IsNullOrEmptyOrWhiteSpace(const std::optional<std::string>& value);

  /// Replaces the word list ReplaceNGWord uses. Without a running engine the call is ignored.
  static void SetNGWords(const std::vector<std::string>& text_list);
  /// Each occurrence of each listed word becomes one "*"; empty words are skipped.
  static std::string ReplaceNGWord(const std::string& str);

  /// `value` and `add` joined by a line break; a blank side is left out (both blank: empty).
  static std::string AppendLine(const std::optional<std::string>& value, const std::optional<std::string>& add);

  static std::string WrapColorTag(const std::string& _str, const std::string& _color);
  /// "#RRGGBB" of `color` (channels clamped to [0, 1], rounded to 0..255).
  static std::string ColorCode(engine::Color color);
  static std::string Color(const std::string& str, engine::Color color);
  static std::string Red(const std::string& str);
  static std::string Green(const std::string& str);
  static std::string Blue(const std::string& str);
  /// Red 1, green 235/255, blue 4/255.
  static std::string Yellow(const std::string& str);
  static std::string Aqua(const std::string& str);
  static std::string Magenta(const std::string& str);

  static std::string Resize(const std::string& str, int size);
  static std::string Small(const std::string& str) { return Resize(str, 9); }
  static std::string Medium(const std::string& str) { return Resize(str, 11); }
  static std::string Large(const std::string& str) { return Resize(str, 16); }
  static std::string Bold(const std::string& str);
  static std::string Italic(const std::string& str);
  /// Drops every "\r" and "\n".
  static std::string RemoveReturnCode(const std::string& str);

  /// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "cyan", ...; any
  /// case). On failure logs the warning "Unknown color code... " followed by the text and answers
  /// transparent black.
  static engine::Color ToColor(const std::string& code);
  static std::optional<engine::Color> TryParseHtmlColor(std::string_view code);

  /// Thousands separated by ","; a fractional value is rounded half away from zero first.
  static std::string NumberSeparater(std::int64_t value);
  static std::string NumberSeparater(double value);
};

}  // namespace KestrelSample
