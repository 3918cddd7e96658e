#include "game/samples/ScrollView.h"

#include <algorithm>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace KestrelSample {

namespace {

// Screen-pixel slack when deciding whether an element lies inside the viewport.
constexpr float EDGE_SLACK = 1.0f;

/// Every active element below `t` with its screen rectangle, walking the layout top-down once.
template <class Element>
void CollectActive(engine::Transform* t, const engine::UiLayout& layout, std::vector<Element>& out) {
  for (int i = 0; i < t->child_count(); ++i) {
    engine::Transform* c = t->GetChild(i);
    if (!c->game_object()->active_self()) continue;
    const engine::UiLayout child = engine::ChildUiLayout(layout, *c);
    out.push_back({c, child.ScreenBounds()});
    CollectActive(c, child, out);
  }
}

}  // namespace

float ScrollView::Scale() const {
  engine::RectTransform* v = viewport_.get();
  engine::Canvas* c = v ? v->canvas() : nullptr;
  const float s = c ? c->root_canvas()->scale_factor() : 1.0f;
  return s > 0.0f ? s : 1.0f;
}

float ScrollView::scroll() const {
  engine::RectTransform* c = content_.get();
  return c ? c->anchored_position().y : 0.0f;
}

float ScrollView::MaxScroll() const {
  std::vector<Element> elements;
  return Measure(elements);
}

float ScrollView::Measure(std::vector<Element>& elements) const {
  elements.clear();
  engine::RectTransform* c = content_.get();
  engine::RectTransform* v = viewport_.get();
  if (!c || !v) return 0.0f;
  const engine::Rect view = v->screen_rect();
  // The lowest active element below the content, measured from the content's top.
  const engine::Rect content = c->screen_rect();
  const float content_top = content.y + content.height;
  float lowest = content_top;
  CollectActive(c->transform(), c->layout(), elements);
  for (const Element& e : elements) lowest = std::min(lowest, e.rect.y);
  const float extent = (content_top - lowest) / Scale();
  return std::max(0.0f, extent - view.height / Scale());
}

void ScrollView::set_scroll(float offset) {
  engine::RectTransform* c = content_.get();
  if (!c) return;
  engine::Vector2 p = c->anchored_position();
  p.y = std::clamp(offset, 0.0f, MaxScroll());
  c->set_anchored_position(p);
}

void ScrollView::LateUpdate() {
  engine::RectTransform* c = content_.get();
  engine::RectTransform* v = viewport_.get();
  if (!c || !v) return;
  std::vector<Element> elements;
  const float max_scroll = Measure(elements);
  // Content that shrank (or a viewport that grew) pulls the list back into range; the rectangles
  // measured above then move up by the same amount.
  float shift = 0.0f;
  if (scroll() > max_scroll) {
    shift = (max_scroll - scroll()) * Scale();
    engine::Vector2 p = c->anchored_position();
    p.y = max_scroll;
    c->set_anchored_position(p);
  }
  const engine::Rect view = v->screen_rect();
  for (const Element& e : elements) {
    const float y = e.rect.y + shift;
    const bool inside = y >= view.y - EDGE_SLACK && y + e.rect.height <= view.y + view.height + EDGE_SLACK;
    for (engine::Graphic* g : e.transform->game_object()->GetComponents<engine::Graphic>())
      if (g->enabled() != inside) g->set_enabled(inside);
  }
}

bool ScrollView::HandlesPointerEvent(engine::PointerEventType type) const {
  return type == engine::PointerEventType::Drag || type == engine::PointerEventType::BeginDrag ||
         type == engine::PointerEventType::EndDrag;
}

void ScrollView::OnPointerEvent(engine::PointerEventType type, const engine::PointerEventData& data) {
  // Screen y grows upwards; dragging up shows what lies further down the list.
  if (type == engine::PointerEventType::Drag) set_scroll(scroll() + data.delta.y / Scale());
}

void ScrollView::Describe(engine::TypeBuilder<ScrollView>& b) {
  b.Field("content", &ScrollView::content_).Field("viewport", &ScrollView::viewport_);
}

}  // namespace KestrelSample
