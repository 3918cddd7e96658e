#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {

/// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};

/// A text label. The string is UTF-8 (labels may be Japanese); the renderer lays it out in the
/// element's rectangle with the named font (empty: the default font).
class Text : public Graphic {
 public:
  Text() { color_ = Color(0.196f, 0.196f, 0.196f, 1.0f); }

  const std::string& text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }
  int font_size() const { return font_size_; }
  void set_font_size(int s) { font_size_ = s; }
  TextAnchor alignment() const { return alignment_; }
  void set_alignment(TextAnchor a) { alignment_ = a; }
  const std::string& font() const { return font_; }
  void set_font(std::string f) { font_ = std::move(f); }
  /// A ring of `outline_color` around every glyph, `outline_width` element units thick (0: none, and
  /// light text then gets a soft drop shadow instead), so a label reads on any background.
  Color outline_color() const { return outline_color_; }
  void set_outline_color(Color c) { outline_color_ = c; }
  float outline_width() const { return outline_width_; }
  void set_outline_width(float w) { outline_width_ = w; }

  static void Describe(TypeBuilder<Text>& b);

 private:
  std::string text_;
  int font_size_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  std::string font_;
  Color outline_color_{0.0f, 0.0f, 0.0f, 1.0f};
  float outline_width_ = 0.0f;
};

ENGINE_NAMED_ENUM_CODEC(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                        {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                        {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                        {"LowerRight", TextAnchor::LowerRight})

}  // namespace engine
