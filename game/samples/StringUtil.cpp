/*
 * Builds and takes apart the strings that labels need. The tag helpers funnel into each other: a
 * colour helper such as Red calls Color, which formats the colour with ColorCode and wraps the
 * text with WrapColorTag. Colour parsing goes the other way, from a hex code or a name in a fixed
 * table to channel values. Most helpers depend on their arguments alone, but SetNGWords stores a
 * list per engine run that ReplaceNGWord reads later.
 */
#include "game/samples/StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunStore.h"

namespace KestrelSample {

namespace {

struct NGWordList {
  std::vector<std::string> words;
};

// Tests single bytes against the ASCII blanks, so a multi-byte UTF-8 space such as the full-width
// one does not count as blank.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // An empty search string matches at every position, so the loop below would never end.
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Steps past the inserted text so that it is not searched again; without this, replacing "*"
    // by "*" would loop forever.
    pos += to.size();
  }
}

// Gives 0 to 15, or -1 for a character that is no hex digit; TryParseHtmlColor relies on the
// negative value to reject the code.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  engine::Color color;
};

// The colour names rich text understands.
const NamedColor NAMED_COLORS[] = {
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160.0f / 255.0f, 1}},
    {"lightblue", {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1}},
    {"purple", {128.0f / 255.0f, 0, 128.0f / 255.0f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1}},
    {"grey", {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165.0f / 255.0f, 0, 1}},
    {"brown", {165.0f / 255.0f, 42.0f / 255.0f, 42.0f / 255.0f, 1}},
    {"maroon", {128.0f / 255.0f, 0, 0, 1}},
    {"green", {0, 128.0f / 255.0f, 0, 1}},
    {"olive", {128.0f / 255.0f, 128.0f / 255.0f, 0, 1}},
    {"navy", {0, 0, 128.0f / 255.0f, 1}},
    {"teal", {0, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
};

}  // namespace

bool StringUtil::IsNullOrEmptyOrWhiteSpace(std::string_view value) {
  // all_of is true for an empty range, which is how the empty string counts as blank.
  return std::all_of(value.begin(), value.end(), IsSpace);
}

bool StringUtil::IsNullOrEmptyOrWhiteSpace(const std::optional<std::string>& value) {
  return !value || IsNullOrEmptyOrWhiteSpace(std::string_view(*value));
}

void StringUtil::SetNGWords(const std::vector<std::string>& text_list) {
  if (!engine::Engine::Current()) return;
  engine::RunStatic<NGWordList>().words = text_list;
}

// Words are applied in list order, each to the result of the one before. With "ab" listed ahead of
// "abc", the text "abc" becomes "*c", so longer words need to come first to match whole.
std::string StringUtil::ReplaceNGWord(const std::string& str) {
  std::string out = str;
  if (const NGWordList* list = engine::FindRunStatic<NGWordList>())
    for (const std::string& w : list->words) ReplaceAll(out, w, "*");
  return out;
}

// A missing side counts as blank, so the optionals are dereferenced only when they hold a value.
// Kept sides are not trimmed.
std::string StringUtil::AppendLine(const std::optional<std::string>& value, const std::optional<std::string>& add) {
  const bool no_value = IsNullOrEmptyOrWhiteSpace(value);
  const bool no_add = IsNullOrEmptyOrWhiteSpace(add);
  if (no_value && no_add) return "";
  if (no_value) return *add;
  if (no_add) return *value;
  return *value + "\n" + *add;
}

// `_color` goes into the tag as it is, so a name or a "#RRGGBB" code both fit. Tags inside `_str`
// are not escaped.
std::string StringUtil::WrapColorTag(const std::string& _str, const std::string& _color) {
  return "<color=" + _color + ">" + _str + "</color>";
}

std::string StringUtil::ColorCode(engine::Color color) {
  // Clamping keeps each channel within two hex digits, so '#', six digits and the terminator
  // exactly fill the 8-byte buffer. A channel of 0.5 gives 127.5, rounds to 128 and prints as 80.
  // Alpha is not written.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
  return buf;
}

std::string StringUtil::Color(const std::string& str, engine::Color color) {
  return WrapColorTag(str, ColorCode(color));
}
std::string StringUtil::Red(const std::string& str) { return Color(str, {1, 0, 0, 1}); }
// Full green, "#00FF00". The table name "green" is the darker 128/255 shade; "lime" is the one
// that equals this.
std::string StringUtil::Green(const std::string& str) { return Color(str, {0, 1, 0, 1}); }
std::string StringUtil::Blue(const std::string& str) { return Color(str, {0, 0, 1, 1}); }
std::string StringUtil::Yellow(const std::string& str) { return Color(str, {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1}); }
std::string StringUtil::Aqua(const std::string& str) { return Color(str, {0, 1, 1, 1}); }
std::string StringUtil::Magenta(const std::string& str) { return Color(str, {1, 0, 1, 1}); }

std::string StringUtil::Resize(const std::string& str, int size) {
  return "<size=" + std::to_string(size) + ">" + str + "</size>";
}
std::string StringUtil::Bold(const std::string& str) { return "<b>" + str + "</b>"; }
std::string StringUtil::Italic(const std::string& str) { return "<i>" + str + "</i>"; }

std::string StringUtil::RemoveReturnCode(const std::string& str) {
  std::string out;
  out.reserve(str.size());
  for (char c : str)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

std::optional<engine::Color> StringUtil::TryParseHtmlColor(std::string_view code) {
  if (code.empty()) return std::nullopt;
  if (code[0] == '#') {
    std::string_view hex = code.substr(1);
    int digits[8];
    // The length is checked before the loop writes, which keeps the index inside `digits`.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); ++i)
      if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    // Alpha starts at 1, so the forms without an alpha part come out opaque.
    float ch[4] = {1, 1, 1, 1};
    if (hex.size() <= 4) {
      // Multiplying by 17 doubles the digit, as F becomes FF: "#F80" gives 255, 136 and 0 before
      // the division.
      for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<float>(digits[i] * 17) / 255.0f;
    } else {
      for (std::size_t i = 0; i < hex.size() / 2; ++i)
        ch[i] = static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    }
    return engine::Color(ch[0], ch[1], ch[2], ch[3]);
  }
  std::string lower(code);
  // The character passes as unsigned because std::tolower is undefined for negative values other
  // than EOF, which bytes of non-ASCII text could be.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const NamedColor& n : NAMED_COLORS)
    if (lower == n.name) return n.color;
  return std::nullopt;
}

engine::Color StringUtil::ToColor(const std::string& code) {
  if (auto c = TryParseHtmlColor(code)) return *c;
  engine::Log::Warning("Unknown color code... " + code);
  return engine::Color(0, 0, 0, 0);
}

std::string StringUtil::NumberSeparater(std::int64_t value) {
  // Digits of the magnitude as unsigned, so the most negative value has no overflow.
  const bool negative = value < 0;
  std::uint64_t mag =
      negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(mag);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the count of digits still to come is a multiple of three. For
    // 1234567 that is before index 1 (6 left) and index 4 (3 left), giving "1,234,567"; `i > 0`
    // avoids a leading comma for "123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

std::string StringUtil::NumberSeparater(double value) {
  // NaN is the only value unequal to itself, which tells it from the infinities.
  if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  const double r = std::round(value);
  // The limit lies just under 2^63 (about 9.22e18), so the cast below stays in range.
  if (r >= 9.2e18 || r <= -9.2e18) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;  // beyond 64-bit integers: plain digits
  }
  return NumberSeparater(static_cast<std::int64_t>(r));
}

}  // namespace KestrelSample
