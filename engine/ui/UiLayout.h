#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Transform;

/// Where one UI element sits on the screen: its rectangle in its own space (the pivot at the
/// origin) and the mapping from that space to screen pixels (origin bottom-left).
///
/// Canvases draw as screen overlays, so "world" space of a UI element is screen pixels. A root
/// canvas covers the screen at its scale factor; below it each element is placed by its
/// RectTransform inside its parent's rectangle, then rotated and scaled by its Transform's local
/// rotation and scale, with the Transform's local position added as an offset (zero unless an
/// animation or a template moves it). Objects without a RectTransform pass their parent's
/// rectangle through, moved by their Transform.
struct UiLayout {
  Matrix4x4 to_screen;
  Rect rect;
  /// False for objects with no canvas above them: they have no place on the screen.
  bool in_canvas = false;

  Vector2 ToScreen(Vector2 local) const;
  /// False when the element is squashed to nothing (a zero scale) and no point maps back.
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;
  bool Contains(Vector2 screen) const;
  /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void Corners(Vector3 out[4]) const;
  /// Axis-aligned bounds of the corners.
  Rect ScreenBounds() const;
};

/// The layout of `t`, computed from the root canvas down (also for inactive objects).
UiLayout ComputeUiLayout(const Transform& t);
/// The layout of `child` given its parent's; the building block of a top-down walk.
UiLayout ChildUiLayout(const UiLayout& parent, const Transform& child);

}  // namespace engine
