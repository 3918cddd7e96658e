/*
 * Computes which part of an image's rectangle shows and binds its template fields. VisibleShape
 * returns the whole rectangle, a cut-down one for bar fills, or a fan for radial fills, whose
 * outline EdgePoint places on the rectangle's border.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Mathf.h"

namespace engine {

// NaN is caught first because clamping by comparison does not reliably remove it.
void Image::set_fill_amount(float f) { fill_amount_ = std::isnan(f) ? 0.0f : Mathf::Clamp01(f); }

namespace {

std::vector<Vector2> Quad(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

// The point where the ray from the centre at `deg` (measured in the rectangle's unit-square
// space, so 45 degrees is the upper-right corner) leaves the rectangle.
Vector2 EdgePoint(const Rect& r, float deg) {
  const float a = deg * Mathf::DEG2RAD;
  float dx = std::cos(a), dy = std::sin(a);
  // Dividing by the larger component makes it 1 or -1, which puts the point on an edge: 30 degrees
  // gives (0.87, 0.5), then (1, 0.58). The divisor is at least about 0.7, never zero.
  const float m = std::max(std::fabs(dx), std::fabs(dy));
  dx /= m;
  dy /= m;
  const Vector2 c = r.center();
  return {c.x + dx * r.width * 0.5f, c.y + dy * r.height * 0.5f};
}

}  // namespace

Image::Shape Image::VisibleShape(const Rect& r) const {
  Shape s;
  if (type_ != Type::Filled) {
    s.points = Quad(r.x_min(), r.y_min(), r.x_max(), r.y_max());
    return s;
  }
  const float f = fill_amount_;
  // No points means nothing shows.
  if (f <= 0.0f) return s;
  switch (fill_method_) {
    case FillMethod::Horizontal: {
      const float w = r.width * f;
      s.points = fill_origin_ == 1 ? Quad(r.x_max() - w, r.y_min(), r.x_max(), r.y_max())
                                   : Quad(r.x_min(), r.y_min(), r.x_min() + w, r.y_max());
      break;
    }
    case FillMethod::Vertical: {
      const float h = r.height * f;
      s.points = fill_origin_ == 1 ? Quad(r.x_min(), r.y_max() - h, r.x_max(), r.y_max())
                                   : Quad(r.x_min(), r.y_min(), r.x_max(), r.y_min() + h);
      break;
    }
    case FillMethod::Radial360: {
      static constexpr float START[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
      // The origin is a plain int, so it is clamped to stay inside the table.
      const float start = START[std::clamp(fill_origin_, 0, 3)];
      const float dir = fill_clockwise_ ? -1.0f : 1.0f;  // y grows upwards: clockwise lowers the angle
      const float sweep = 360.0f * f;
      s.fan = true;
      s.points.push_back(r.center());
      s.points.push_back(EdgePoint(r, start));
      // Corners the sweep passes, in sweep order.
      std::vector<float> passed;
      for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // Degrees from the start to this corner along the sweep; adding 720 keeps fmod's input
        // positive. From the bottom (270), clockwise at a quarter fill, corner 225 gives 765, so
        // 45, inside the sweep of 90; corner 315 gives 315 and is left out.
        float rel = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        if (rel > 0.0f && rel < sweep) passed.push_back(rel);
      }
      // The loop visits corners by angle, not in sweep order, and the fan needs its edge points in
      // order.
      std::sort(passed.begin(), passed.end());
      for (float rel : passed) s.points.push_back(EdgePoint(r, start + dir * rel));
      s.points.push_back(EdgePoint(r, start + dir * sweep));
      break;
    }
  }
  return s;
}

void Image::Describe(TypeBuilder<Image>& b) {
  b.Field("sprite", &Image::sprite_)
      .Field("imageType", &Image::type_)
      .Field("fillMethod", &Image::fill_method_)
      .Field("fillOrigin", &Image::fill_origin_)
      .Property("fillAmount", &Image::fill_amount, &Image::set_fill_amount)
      .Field("fillClockwise", &Image::fill_clockwise_)
      .Field("preserveAspect", &Image::preserve_aspect_);
}

}  // namespace engine
