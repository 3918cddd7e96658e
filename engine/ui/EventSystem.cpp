/*
 * Turns the enabled canvases into one ordered draw list and uses that same list, read backwards,
 * to decide which element a pointer hits, so drawing and hit testing agree. Before each update the
 * frame's pointer events run through a small press state: a press picks its click and drag
 * targets, moves go to the drag target, and a release ends both and may produce a click. Targets
 * are held through handles, because any handler may destroy objects while events are being
 * delivered.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Sibling indices from the scene root down: orders root canvases by their place in the hierarchy.
std::vector<int> HierarchyKey(const Engine& engine, const Transform* t) {
  std::vector<int> key;
  for (; t; t = t->parent()) {
    if (const Transform* p = t->parent()) {
      const auto& kids = p->children();
      key.push_back(static_cast<int>(std::find(kids.begin(), kids.end(), t) - kids.begin()));
    } else {
      const auto& roots = engine.roots();
      key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), t->game_object()) - roots.begin()));
    }
  }
  // The indices were collected from the leaf upwards; reversed, they compare from the scene root
  // down.
  std::reverse(key.begin(), key.end());
  return key;
}

// Collects graphics depth first, parents before children, which is the back-to-front order within
// one sorting order. Walk does not test the object it is given: DrawList has checked the root and
// the loop checks each child.
struct Walker {
  std::vector<UiDrawItem> items;
  void Walk(const Transform& t, const UiLayout& layout, int order) {
    const GameObject* go = t.game_object();
    for (Graphic* g : go->GetComponents<Graphic>())
      if (g->enabled()) items.push_back(UiDrawItem{g, layout, order});
    for (const Transform* child : t.children()) {
      const GameObject* cgo = child->game_object();
      if (!cgo->active_self() || cgo->destroy_pending()) continue;
      int child_order = order;
      if (const Canvas* nested = cgo->GetComponent<Canvas>()) {
        // A disabled nested canvas hides its whole subtree, not just its own graphics.
        if (!nested->enabled()) continue;
        if (nested->override_sorting()) child_order = nested->sorting_order();
      }
      Walk(*child, ChildUiLayout(layout, *child), child_order);
    }
  }
};

PointerEventData MakeData(Vector2 p, Vector2 delta, Vector2 press) {
  PointerEventData d;
  d.position = p;
  d.delta = delta;
  d.press_position = press;
  return d;
}

// The first object from `start` upwards with an active, enabled handler of `type`.
GameObject* FindHandler(GameObject* start, PointerEventType type) {
  // Climbing the parents lets a press on a button's label reach the button.
  for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->game_object()->components()) {
      auto* h = dynamic_cast<PointerEventHandler*>(c.get());
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (h && IsAlive(b) && b->is_active_and_enabled() && h->HandlesPointerEvent(type)) return t->game_object();
    }
  return nullptr;
}

// Delivers `type` to every handler of it on `go`. Handlers may change the object (add or remove
// components, deactivate it): each is looked up again through its handle before its call.
void Deliver(GameObject* go, PointerEventType type, const PointerEventData& data) {
  if (!go) return;
  // Handles are collected first because a handler may change the component list while it would be
  // iterated.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : go->components())
    if (auto* h = dynamic_cast<PointerEventHandler*>(c.get()); h && h->HandlesPointerEvent(type))
      handlers.emplace_back(c.get());
  for (const Ref<Component>& r : handlers) {
    Component* c = r.get();
    auto* b = dynamic_cast<Behaviour*>(c);
    // Checked just before each call, so a handler disabled or destroyed by an earlier one is
    // skipped.
    if (!IsAlive(b) || !b->is_active_and_enabled()) continue;
    CatchAndLog([&] { return "pointer event of " + go->name(); },
                [&] { dynamic_cast<PointerEventHandler*>(c)->OnPointerEvent(type, data); });
  }
}

}  // namespace

EventSystem& EventSystem::Of(Engine& engine) {
  EventSystem& es = engine.GetOrAddModule<EventSystem>();
  es.engine_ = &engine;
  return es;
}

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
  EventSystem* es = current();
  if (!es || !es->engine_) return false;
  const InputState* in = es->engine_->GetModule<InputState>();
  if (!in || !in->has_pointer()) return false;
  return !es->RaycastAll(in->mouse_position()).empty();
}

void EventSystem::AddCanvas(Canvas* canvas) {
  for (const auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
  // Also drops handles whose canvas no longer exists.
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<UiDrawItem> EventSystem::DrawList() const {
  struct Root {
    const Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Root> roots;
  for (const auto& r : canvases_) {
    const Canvas* c = r.get();
    // Nested canvases are left out here, because the walk from their root reaches them.
    if (!IsAlive(c) || !c->is_active_and_enabled() || !c->is_root_canvas()) continue;
    roots.push_back({c, HierarchyKey(*c->game_object()->engine(), c->transform())});
  }
  // Keys compare index by index: {0, 2} comes before {1}, whatever their depth.
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.key < b.key; });
  Walker w;
  for (const Root& r : roots) w.Walk(*r.canvas->transform(), r.canvas->RootLayout(), r.canvas->sorting_order());
  // Must be stable: items of equal order keep their hierarchy order. Orders 0, 5, 0 become 0, 0, 5
  // with the two zeros in their former sequence.
  std::stable_sort(w.items.begin(), w.items.end(),
                   [](const UiDrawItem& a, const UiDrawItem& b) { return a.sorting_order < b.sorting_order; });
  return w.items;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<UiDrawItem> items = DrawList();
  std::vector<RaycastResult> hits;
  // Goes from the last drawn to the first, so the front hit is the topmost element, as TopmostAt
  // relies on.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const UiDrawItem& it = items[static_cast<std::size_t>(i)];
    if (!it.graphic->raycast_target() || !it.layout.Contains(screen)) continue;
    RaycastResult r;
    r.game_object = it.graphic->game_object();
    r.graphic = it.graphic;
    r.sorting_order = it.sorting_order;
    r.depth = i;
    r.screen_position = screen;
    hits.push_back(std::move(r));
  }
  return hits;
}

GameObject* EventSystem::TopmostAt(Vector2 p) const {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().game_object.get();
}

void EventSystem::OnBeforeUpdate() {
  if (!engine_) return;
  const InputState* in = engine_->GetModule<InputState>();
  if (!in) return;
  // A handler may queue input or change the scene, but the frame's events are fixed: copy them.
  std::vector<PointerEvent> events;
  for (const PointerEvent& e : in->frame_events())
    if (e.pointer_id == 0) events.push_back(e);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    switch (e.kind) {
      case PointerEventKind::Down:
        // A second down without an up continues the current press as a move, so the pressed object
        // is not replaced without receiving its up event.
        if (pressed_)
          Move(e.position);
        else
          Press(e.position);
        break;
      case PointerEventKind::Move:
        // In a run of moves only the last is handled. Its delta is measured from the last handled
        // position, so it covers the whole run.
        if (i + 1 < events.size() && events[i + 1].kind == PointerEventKind::Move) break;
        Move(e.position);
        break;
      case PointerEventKind::Up:
        // Delivers the remaining movement as a drag before the press ends.
        Move(e.position);
        Release(e.position, false);
        break;
      case PointerEventKind::Cancel: Release(e.position, true); break;
    }
  }
}

void EventSystem::Press(Vector2 p) {
  GameObject* over = TopmostAt(p);
  Reset();
  pressed_ = true;
  press_position_ = last_position_ = p;
  GameObject* down = FindHandler(over, PointerEventType::PointerDown);
  // An object that handles only clicks still becomes the press target, so the release can click it
  // even though no down event is sent.
  GameObject* target = down ? down : FindHandler(over, PointerEventType::PointerClick);
  press_target_ = target;
  // Searched separately from the press target, so a button inside a draggable parent can be
  // pressed while the parent receives the drag.
  drag_target_ = FindHandler(over, PointerEventType::Drag);
  eligible_for_click_ = target != nullptr;
  if (!down) return;
  PointerEventData d = MakeData(p, {}, p);
  d.pointer_press = target;
  d.pointer_enter = over;
  Deliver(down, PointerEventType::PointerDown, d);
}

void EventSystem::Move(Vector2 p) {
  if (!pressed_) {
    last_position_ = p;
    return;
  }
  const Vector2 delta = p - last_position_;
  // There is no distance threshold: any movement starts a drag if there is a drag target. A drag
  // on the pressed object itself leaves the click possible.
  if (delta.x == 0.0f && delta.y == 0.0f) return;
  last_position_ = p;
  GameObject* drag = drag_target_.get();
  if (!drag) return;
  PointerEventData d = MakeData(p, delta, press_position_);
  d.pointer_press = press_target_;
  if (!dragging_) {
    dragging_ = true;
    // Dragging something other than what was pressed is not a click on the pressed element.
    if (drag_target_.get() != press_target_.get()) eligible_for_click_ = false;
    Deliver(drag, PointerEventType::BeginDrag, d);
  }
  d.dragging = true;
  // The handle is read again because the BeginDrag handler may have destroyed the object; Deliver
  // ignores null.
  Deliver(drag_target_.get(), PointerEventType::Drag, d);
}

void EventSystem::Release(Vector2 p, bool canceled) {
  if (!pressed_) return;
  const Ref<GameObject> over = TopmostAt(p);
  PointerEventData d = MakeData(p, {}, press_position_);
  d.pointer_press = press_target_;
  d.pointer_enter = over;
  d.dragging = dragging_;
  d.canceled = canceled;
  // State is copied out and reset before any handler runs, so handlers find the press already
  // finished and a Reset during delivery cannot lose the targets.
  const Ref<GameObject> press = press_target_, drag = drag_target_;
  const bool was_dragging = dragging_, eligible = eligible_for_click_;
  Reset();
  last_position_ = p;
  if (GameObject* t = press.get()) {
    Deliver(t, PointerEventType::PointerUp, d);
    // A click needs the release to resolve to the same object as the press. The handle is tested
    // again because the PointerUp handler may have destroyed it, and a null target would otherwise
    // equal a failed search.
    if (eligible && !canceled && press.get() && FindHandler(over.get(), PointerEventType::PointerClick) == press.get())
      Deliver(press.get(), PointerEventType::PointerClick, d);
  }
  // Sent for a canceled release too, so each drag that began gets its end while the target exists.
  if (was_dragging && drag) Deliver(drag.get(), PointerEventType::EndDrag, d);
}

void EventSystem::Reset() {
  pressed_ = dragging_ = eligible_for_click_ = false;
  press_target_.reset();
  drag_target_.reset();
}

// Drops the press without sending up or end-drag events.
void EventSystem::OnSceneUnload() { Reset(); }

}  // namespace engine
