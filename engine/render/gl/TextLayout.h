#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/ui/Text.h"

namespace engine::gl {

/// One character of a parsed string: its code point and the colour rich-text tags gave it.
struct StyledChar {
  char32_t codepoint = 0;
  Color color;
};

/// Decodes UTF-8 (malformed bytes become U+FFFD, never an error) and applies the rich-text tags
/// <color=#RRGGBB[AA]>…</color> and <color=name>…</color>; <b>, <i> and <size=N> and their closing
/// tags are dropped. Anything that is not a well-formed tag stays literal text.
std::vector<StyledChar> ParseRichText(std::string_view utf8, Color base, bool rich);

struct TextStyle {
  float font_size = 14.0f;  // in the element's own units
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color color = Color::white();
  bool rich_text = true;
  bool wrap = true;
  float line_spacing = 1.0f;
};

/// A glyph to draw: its box in the element's own space (y up) and its texels in the atlas.
struct GlyphQuad {
  Vector2 min, max;
  int atlas_x = 0, atlas_y = 0, atlas_w = 0, atlas_h = 0;
  Color color;
};

struct TextLayoutResult {
  std::vector<GlyphQuad> quads;
  int line_count = 0;
  /// Width of the widest line and height of all lines, in the element's units.
  Vector2 extent;
};

/// Lays `text` out inside `rect` (the element's own space, y up) as a UI label does: lines break
/// at newlines and, when wrapping, at spaces or between CJK characters (never before closing
/// punctuation such as 。 or 」); each line is aligned in the rectangle; lines that do not fit
/// vertically still show (overflow). `pixels_per_unit` is the element's screen scale, so glyphs
/// are rasterised at the size they appear.
TextLayoutResult LayoutText(const FontFace& face, GlyphAtlas& atlas, std::string_view text, const Rect& rect,
                            const TextStyle& style, float pixels_per_unit);

}  // namespace engine::gl
