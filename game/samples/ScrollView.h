#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Rect.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class RectTransform;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KestrelSample {

/// A vertical scroll list for the sample screens: a drag over it moves `content` up and down
/// inside `viewport`, and each frame every graphic below `content` that does not lie wholly inside
/// the viewport is switched off (the UI has no clipping, so elements are shown or hidden whole).
///
/// Needs a raycast-target graphic on its own object to receive drags. `content` is expected to be
/// anchored at the viewport's top; its scroll offset is its anchored_position.y (0 = top).
class ScrollView : public engine::Behaviour, public engine::PointerEventHandler {
 public:
  /// How far the content can move: its height below the viewport's top minus the viewport's
  /// height, in canvas units; never negative.
  float MaxScroll() const;
  float scroll() const;
  /// Sets the offset, clamped to [0, MaxScroll()].
  void set_scroll(float offset);

  void LateUpdate() override;

  bool HandlesPointerEvent(engine::PointerEventType type) const override;
  void OnPointerEvent(engine::PointerEventType type, const engine::PointerEventData& data) override;

  static void Describe(engine::TypeBuilder<ScrollView>& b);

 private:
  struct Element {  // an element below the content, and its screen rectangle
    engine::Transform* transform;
    engine::Rect rect;
  };
  float Scale() const;
  /// Fills `elements` with the active elements below the content; returns MaxScroll.
  float Measure(std::vector<Element>& elements) const;

  engine::Ref<engine::RectTransform> content_;
  engine::Ref<engine::RectTransform> viewport_;
};

}  // namespace KestrelSample
