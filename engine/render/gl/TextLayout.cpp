/*
 * Turns UTF-8 text with simple markup into coloured quads that point into a glyph atlas.
 * ParseRichText yields one coloured code point per character; LayoutText then places these along a
 * pen line, wraps them at the rectangle's width, and only when all lines are known aligns the
 * block and asks the atlas for each glyph. Pen positions are in element units, with y growing
 * upwards, while glyph metrics and atlas sizes are in raster pixels; the factor k converts between
 * them. Both measuring and drawing must use the same raster size, or the advances would not fit
 * the glyphs.
 */
#include "engine/render/gl/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::gl {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one UTF-8 sequence at s[i], advancing i; malformed input yields U+FFFD and consumes
// one byte, so decoding always makes progress.
char32_t DecodeOne(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = b0 >= 0xF0 && b0 < 0xF5 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return REPLACEMENT;
  }
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for lengths 2, 3 and 4. The bytes
  // E3 81 82 give 3, then 3 * 64 + 1 = 193, then 193 * 64 + 2 = 0x3042.
  char32_t cp = b0 & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return REPLACEMENT;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return REPLACEMENT;
  }
  i += len;
  return cp;
}

// Accepts # with six or eight hex digits in either case, or one of the listed names in lower case.
// Six digits leave alpha at 255, so "#ff8000" becomes 1, 0.502, 0, 1. An empty result makes the
// caller show the tag as ordinary text.
std::optional<Color> ParseColorValue(std::string_view v) {
  if (!v.empty() && v.front() == '#') {
    v.remove_prefix(1);
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    unsigned vals[4] = {0, 0, 0, 255};
    for (std::size_t k = 0; k < v.size() / 2; ++k) {
      unsigned x = 0;
      for (int d = 0; d < 2; ++d) {
        char c = v[k * 2 + d];
        int n = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (n < 0) return std::nullopt;
        x = x * 16 + static_cast<unsigned>(n);
      }
      vals[k] = x;
    }
    return Color(vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f);
  }
  struct Named {
    const char* name;
    Color c;
  };
  static const Named names[] = {
      {"white", Color::white()},    {"black", Color::black()}, {"red", Color::red()},
      {"green", Color::green()},    {"blue", Color::blue()},   {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", Color::gray()},   {"gray", Color::gray()}};
  for (const Named& n : names)
    if (v == n.name) return n.c;
  return std::nullopt;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters a line may not start with (closing brackets and punctuation, small kana, the long
// vowel mark).
bool NoBreakBefore(char32_t c) {
  static const char32_t list[] = {U'、', U'。', U'，', U'．', U'！', U'？', U'」', U'』', U'）', U'】', U'〉',
                                  U'》', U'ー', U'…',  U'ッ', U'ャ', U'ュ', U'ョ', U'っ', U'ゃ', U'ゅ', U'ょ',
                                  U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'・',
                                  U'：', U'；', U'!',  U'?',  U'.',  U',',  U')',  U']',  U'}',  U':',  U';'};
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

}  // namespace

// A tag that is not recognised is not an error: its '<' is decoded like any other character and
// the rest follows, so "a < b" survives. Bold, italic and size tags are swallowed without changing
// anything.
std::vector<StyledChar> ParseRichText(std::string_view s, Color base, bool rich) {
  std::vector<StyledChar> out;
  std::vector<Color> stack{base};
  std::size_t i = 0;
  while (i < s.size()) {
    if (rich && s[i] == '<') {
      std::size_t close = s.find('>', i + 1);
      // The limit keeps a stray '<' from pairing with a '>' far away; at most 31 characters fit
      // between the two.
      if (close != std::string_view::npos && close - i <= 32) {
        std::string_view tag = s.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag.rfind("color=", 0) == 0) {
          std::string_view v = tag.substr(6);
          if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
          if (auto c = ParseColorValue(v))
            stack.push_back(*c);
          else
            known = false;
        } else if (tag == "/color") {
          // The base colour stays at the bottom, so surplus closing tags do nothing and
          // stack.back() is always valid.
          if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size") {
        } else if (tag.rfind("size=", 0) == 0 && tag.size() > 5 &&
                   std::all_of(tag.begin() + 5, tag.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
        } else {
          known = false;
        }
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    char32_t cp = DecodeOne(s, i);
    out.push_back({cp, stack.back()});
  }
  return out;
}

TextLayoutResult LayoutText(const FontFace& face, GlyphAtlas& atlas, std::string_view text, const Rect& rect,
                            const TextStyle& style, float pixels_per_unit) {
  TextLayoutResult result;
  // Written as negated comparisons so that NaN is turned away too, ahead of the divisions below.
  if (!(style.font_size > 0.0f) || !(pixels_per_unit > 0.0f) || text.empty()) return result;
  const float raster_px = GlyphAtlas::BucketSize(style.font_size * pixels_per_unit);
  // Cancels the bucket's rounding: with font size 20 at 2 pixels per unit, a bucket of 48 would
  // give k = 20 / 48, and the text would still come out 20 units high.
  const float k = style.font_size / raster_px;  // element units per raster pixel

  std::vector<StyledChar> chars = ParseRichText(text, style.color, style.rich_text);

  struct Placed {
    StyledChar ch;
    int glyph;
    float x;        // pen position in element units from the line start
    float advance;  // element units
  };
  struct Line {
    std::vector<Placed> glyphs;
    float width = 0.0f;
  };
  std::vector<Line> lines(1);
  // Infinity makes the overflow test below false for every glyph, so without wrapping, or in a
  // rectangle of no width, only newlines end a line.
  const float max_width = style.wrap && rect.width > 0.0f ? rect.width : INFINITY;

  // Trailing blanks are removed before the width is taken, since they would otherwise push centred
  // and right-aligned lines to the left.
  auto finish_width = [](Line& l) {
    while (!l.glyphs.empty() && (l.glyphs.back().ch.codepoint == U' ' || l.glyphs.back().ch.codepoint == U'\t'))
      l.glyphs.pop_back();
    l.width = l.glyphs.empty() ? 0.0f : l.glyphs.back().x + l.glyphs.back().advance;
  };

  int prev_glyph = -1;
  bool wrapped = false;  // the current line began at a wrap (its leading spaces are dropped)
  for (const StyledChar& sc : chars) {
    if (sc.codepoint == U'\n') {
      finish_width(lines.back());
      lines.emplace_back();
      prev_glyph = -1;
      wrapped = false;
      continue;
    }
    if (sc.codepoint == U'\r') continue;
    Line& line = lines.back();
    char32_t cp = sc.codepoint == U'\t' ? U' ' : sc.codepoint;
    int glyph = face.GlyphIndex(cp);
    float advance = face.Metrics(glyph, raster_px).advance * k;
    float kern = prev_glyph >= 0 ? face.Kerning(prev_glyph, glyph, raster_px) * k : 0.0f;
    float x = line.glyphs.empty() ? 0.0f : line.glyphs.back().x + line.glyphs.back().advance + kern;
    // A space never starts a wrap; it may hang over the edge and is trimmed later. A glyph on an
    // empty line is accepted even if it is too wide, otherwise a narrow rectangle would keep
    // producing empty lines.
    if (cp != U' ' && x + advance > max_width && !line.glyphs.empty()) {
      // Find where to break: after the last space, or before a CJK character that may start a line.
      std::size_t cut = line.glyphs.size();
      bool found = false;
      // Searches backwards for the latest break. If "e" overflows after "ab cd", the space at
      // index 2 gives cut = 3, so "cd" moves down and "e" joins it. For the last glyph, `next` is
      // the incoming character: when "。" overflows after "あい", it may not start a line, so the cut
      // falls at 1 and "い" goes down with it.
      for (std::size_t j = line.glyphs.size(); j-- > 0;) {
        char32_t c = line.glyphs[j].ch.codepoint;
        if (c == U' ' || c == U'\t') {
          cut = j + 1;
          found = true;
          break;
        }
        char32_t next = j + 1 < line.glyphs.size() ? line.glyphs[j + 1].ch.codepoint : cp;
        if ((IsCjk(c) || IsCjk(next)) && !NoBreakBefore(next)) {
          cut = j + 1;
          found = true;
          break;
        }
      }
      if (!found) cut = line.glyphs.size();  // one long word: break it where it overflows
      Line next_line;
      next_line.glyphs.assign(line.glyphs.begin() + static_cast<std::ptrdiff_t>(cut), line.glyphs.end());
      line.glyphs.resize(cut);
      finish_width(line);
      float shift = next_line.glyphs.empty() ? 0.0f : next_line.glyphs.front().x;
      for (Placed& p : next_line.glyphs) p.x -= shift;
      while (!next_line.glyphs.empty() && next_line.glyphs.front().ch.codepoint == U' ') {
        float a = next_line.glyphs.front().advance;
        next_line.glyphs.erase(next_line.glyphs.begin());
        for (Placed& p : next_line.glyphs) p.x -= a;
      }
      lines.push_back(std::move(next_line));
      wrapped = true;
      Line& nl = lines.back();
      // The earlier x was measured on the old line, so the pen position is taken afresh from what
      // moved down.
      x = nl.glyphs.empty() ? 0.0f : nl.glyphs.back().x + nl.glyphs.back().advance;
      nl.glyphs.push_back({sc, glyph, x, advance});
    } else {
      if (cp == U' ' && line.glyphs.empty() && wrapped) continue;
      line.glyphs.push_back({sc, glyph, x, advance});
    }
    prev_glyph = glyph;
  }
  finish_width(lines.back());

  float ascent = 0, descent = 0, gap = 0;
  face.VerticalMetrics(raster_px, &ascent, &descent, &gap);
  ascent *= k;
  descent *= k;
  // Descent counts as negative below the baseline, so subtracting it adds: 16 and -4 make a line
  // of 20.
  const float line_height = (ascent - descent) * style.line_spacing;
  const float total_height = line_height * static_cast<float>(lines.size());

  int a = static_cast<int>(style.alignment);
  int col = a % 3, row = a / 3;  // col: 0 left, 1 centre, 2 right; row: 0 upper, 1 middle, 2 lower
  // This is the block's upper edge, from which lines step down. In a rectangle from 0 to 100, two
  // lines of 20 set in the middle start at 50 + 20 = 70; with an ascent of 16 and spacing 1 their
  // baselines are at 54 and 34.
  float top = row == 0 ? rect.y_max() : row == 1 ? rect.center().y + total_height * 0.5f : rect.y_min() + total_height;

  result.line_count = static_cast<int>(lines.size());
  result.extent.y = total_height;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    result.extent.x = std::max(result.extent.x, line.width);
    float left = col == 0 ? rect.x_min() : col == 1 ? rect.center().x - line.width * 0.5f : rect.x_max() - line.width;
    float baseline = top - line_height * static_cast<float>(li) - ascent * style.line_spacing;
    for (const Placed& p : line.glyphs) {
      AtlasGlyph g = atlas.Get(face, p.glyph, raster_px);
      // A glyph without a place in the atlas gets no quad, but its advance is already part of the
      // line, so its neighbours do not move.
      if (!g.placed) continue;
      GlyphQuad q;
      // Glyph metrics grow downwards from the baseline, so y1 gives the lower edge: y0 = -10, y1 =
      // 2 and k = 0.5 span from 1 below the baseline to 5 above it.
      q.min = {left + p.x + g.metrics.x0 * k, baseline - g.metrics.y1 * k};
      q.max = {left + p.x + g.metrics.x1 * k, baseline - g.metrics.y0 * k};
      q.atlas_x = g.x;
      q.atlas_y = g.y;
      q.atlas_w = g.metrics.x1 - g.metrics.x0;
      q.atlas_h = g.metrics.y1 - g.metrics.y0;
      q.color = p.ch.color;
      result.quads.push_back(q);
    }
  }
  return result;
}

}  // namespace engine::gl
