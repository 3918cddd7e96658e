/*
 * Derives a UI element's corners, size and screen placement from its anchors, pivot, position and
 * size delta. Offsets are not stored: their setters rewrite position and size delta together, and
 * layout queries go to ComputeUiLayout each time.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

Vector2 RectTransform::offset_min() const { return anchored_position_ - Vector2::Scale(size_delta_, pivot_); }

Vector2 RectTransform::offset_max() const {
  return anchored_position_ + Vector2::Scale(size_delta_, Vector2::one() - pivot_);
}

void RectTransform::set_offset_min(Vector2 v) {
  // The opposite corner must stay put. With pivot 0.5 and d.x = 10, the width loses 10 and the
  // position gains 5, so the left edge moves 10 and the right edge 0.
  const Vector2 d = v - offset_min();
  size_delta_ -= d;
  anchored_position_ += Vector2::Scale(d, Vector2::one() - pivot_);
}

void RectTransform::set_offset_max(Vector2 v) {
  const Vector2 d = v - offset_max();
  size_delta_ += d;
  anchored_position_ += Vector2::Scale(d, pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent_rect;
  // The anchors' span is a fraction of the parent's size: 200 wide in an 800 parent with anchors 0
  // and 1 stores -600.
  if (const Transform* p = transform()->parent()) parent_rect = ComputeUiLayout(*p).rect;
  if (axis == Axis::Horizontal)
    size_delta_.x = size - parent_rect.width * (anchor_max_.x - anchor_min_.x);
  else
    size_delta_.y = size - parent_rect.height * (anchor_max_.y - anchor_min_.y);
}

UiLayout RectTransform::layout() const { return ComputeUiLayout(*transform()); }

void RectTransform::GetWorldCorners(Vector3 corners[4]) const { layout().Corners(corners); }

Canvas* RectTransform::canvas() const { return game_object()->GetComponentInParent<Canvas>(); }

void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
  b.Field("anchorMin", &RectTransform::anchor_min_)
      .Field("anchorMax", &RectTransform::anchor_max_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchored_position_)
      .Field("sizeDelta", &RectTransform::size_delta_);
}

}  // namespace engine
