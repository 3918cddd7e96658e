#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Canvas;

/// The 2D layout of a UI element inside its parent's rectangle: anchors (fractions of the parent
/// rectangle), a pivot (fraction of its own rectangle), the pivot's offset from the anchors and
/// the size beyond the anchors' span.
///
/// The engine's Transform is one fixed type on every object, so the layout lives in this separate
/// component on the same object; it never writes the Transform. The screen rectangle is computed
/// on demand from the values below (see UiLayout for how the Transform's own values combine).
class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchor_min() const { return anchor_min_; }
  void set_anchor_min(Vector2 v) { anchor_min_ = v; }
  Vector2 anchor_max() const { return anchor_max_; }
  void set_anchor_max(Vector2 v) { anchor_max_ = v; }
  Vector2 pivot() const { return pivot_; }
  void set_pivot(Vector2 v) { pivot_ = v; }
  /// Position of the pivot relative to the anchors' reference point.
  Vector2 anchored_position() const { return anchored_position_; }
  void set_anchored_position(Vector2 v) { anchored_position_ = v; }
  /// Size minus the span of the anchors (with anchors together: the size itself).
  Vector2 size_delta() const { return size_delta_; }
  void set_size_delta(Vector2 v) { size_delta_ = v; }
  /// Lower-left corner relative to the lower-left anchor.
  Vector2 offset_min() const;
  void set_offset_min(Vector2 v);
  /// Upper-right corner relative to the upper-right anchor.
  Vector2 offset_max() const;
  void set_offset_max(Vector2 v);
  /// Sets the size along one axis, keeping the anchors (and the pivot's place).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The rectangle in the element's own space (pivot at the origin), in canvas units.
  Rect rect() const { return layout().rect; }
  UiLayout layout() const;
  /// Screen-pixel corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  /// Axis-aligned screen-pixel bounds of the corners.
  Rect screen_rect() const { return layout().ScreenBounds(); }
  /// The point of the element's own space under `screen`; false when the element is squashed to
  /// nothing.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const { return layout().ScreenToLocal(screen, local); }
  bool ContainsScreenPoint(Vector2 screen) const { return layout().Contains(screen); }
  /// The nearest canvas on this object or above it (also an inactive one), or null.
  Canvas* canvas() const;

  static void Describe(TypeBuilder<RectTransform>& b);

 private:
  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchored_position_{};
  Vector2 size_delta_{100.0f, 100.0f};
};

}  // namespace engine
