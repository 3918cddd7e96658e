#pragma once
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {

/// A coloured rectangle showing a sprite (named; the renderer resolves the name), optionally
/// filled only in part (a bar, a radial timer).
class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

  /// The visible part, in the element's own space. A fan is a centre point followed by points
  /// along the rectangle's edge (triangles centre, p[i], p[i+1]); otherwise the points are a
  /// convex polygon. Empty when nothing shows.
  struct Shape {
    bool fan = false;
    std::vector<Vector2> points;
  };

  const std::string& sprite() const { return sprite_; }
  void set_sprite(std::string s) { sprite_ = std::move(s); }
  /// Written "imageType" in templates, where "type" names the component.
  Type type() const { return type_; }
  void set_type(Type t) { type_ = t; }
  FillMethod fill_method() const { return fill_method_; }
  void set_fill_method(FillMethod m) { fill_method_ = m; }
  /// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: the
  /// direction from the centre the sweep starts at, 0 bottom, 1 right, 2 top, 3 left.
  int fill_origin() const { return fill_origin_; }
  void set_fill_origin(int o) { fill_origin_ = o; }
  /// Kept in [0, 1]; a non-number reads as 0.
  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float f);
  bool fill_clockwise() const { return fill_clockwise_; }
  void set_fill_clockwise(bool c) { fill_clockwise_ = c; }
  bool preserve_aspect() const { return preserve_aspect_; }
  void set_preserve_aspect(bool p) { preserve_aspect_ = p; }

  /// The visible part of `rect`: the whole rectangle unless the type is Filled.
  Shape VisibleShape(const Rect& rect) const;

  static void Describe(TypeBuilder<Image>& b);

 private:
  std::string sprite_;
  Type type_ = Type::Simple;
  FillMethod fill_method_ = FillMethod::Horizontal;
  int fill_origin_ = 0;
  float fill_amount_ = 1.0f;
  bool fill_clockwise_ = true;
  bool preserve_aspect_ = false;
};

ENGINE_NAMED_ENUM_CODEC(Image::Type, {"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced},
                        {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled})
ENGINE_NAMED_ENUM_CODEC(Image::FillMethod, {"Horizontal", Image::FillMethod::Horizontal},
                        {"Vertical", Image::FillMethod::Vertical}, {"Radial360", Image::FillMethod::Radial360})

}  // namespace engine
