/*
 * Tracks the presses in progress, each with its owner and last position. Down settles the owner
 * once; Move, Up and Cancel look that record up and follow it, so the overlay layer and the input
 * queue each get a matching end for what they began. Overlay moves stop here after updating the
 * position.
 */
#include "engine/render/gl/PointerRouter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/render/gl/OverlayLayer.h"

namespace engine {

Vector2 WindowPointToScreen(Vector2 p, Vector2 window, Vector2 drawable) {
  // Scales, then flips y: on a 400x800 window with an 800x1600 drawable, (100, 200) becomes (200,
  // 1200). A window side of 0 uses scale 1 instead of dividing by zero.
  float sx = window.x > 0 ? drawable.x / window.x : 1.0f;
  float sy = window.y > 0 ? drawable.y / window.y : 1.0f;
  return {p.x * sx, (window.y - p.y) * sy};
}

PointerRouter::Press* PointerRouter::Find(int pointer) {
  for (Press& p : presses_)
    if (p.pointer == pointer) return &p;
  return nullptr;
}

bool PointerRouter::overlay_has_press() const {
  return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.owner == Owner::Overlay; });
}

void PointerRouter::Down(int pointer, Vector2 s) {
  if (Find(pointer)) {  // a doubled down: treat as a move, as the input state does
    Move(pointer, s);
    return;
  }
  Owner owner = Owner::Game;
  if (pointer == 0) {
    if (auto* layer = engine_.GetModule<OverlayLayer>(); layer && layer->PointerDown(s)) owner = Owner::Overlay;
  }
  presses_.push_back({pointer, owner, s});
  if (owner == Owner::Game) InputState::Of(engine_).QueuePointerEvent(PointerEventKind::Down, s, pointer);
}

void PointerRouter::Move(int pointer, Vector2 s) {
  Press* p = Find(pointer);
  if (p) p->last = s;
  if (p && p->owner == Owner::Overlay) return;
  // Hover moves of the mouse and moves of game presses both reach the game.
  InputState::Of(engine_).QueuePointerEvent(PointerEventKind::Move, s, pointer);
}

void PointerRouter::Up(int pointer, Vector2 s) {
  Press* p = Find(pointer);
  // A release without a recorded down is dropped.
  if (!p) return;
  Owner owner = p->owner;
  // The owner was copied out first because this erase invalidates `p`.
  presses_.erase(presses_.begin() + (p - presses_.data()));
  if (owner == Owner::Overlay) {
    if (auto* layer = engine_.GetModule<OverlayLayer>()) layer->PointerUp(s);
    return;
  }
  InputState::Of(engine_).QueuePointerEvent(PointerEventKind::Up, s, pointer);
}

void PointerRouter::Cancel(int pointer, Vector2 s) {
  Press* p = Find(pointer);
  if (!p) return;
  Owner owner = p->owner;
  presses_.erase(presses_.begin() + (p - presses_.data()));
  if (owner == Owner::Overlay) {
    if (auto* layer = engine_.GetModule<OverlayLayer>()) layer->PointerCancel();
    return;
  }
  InputState::Of(engine_).QueuePointerEvent(PointerEventKind::Cancel, s, pointer);
}

void PointerRouter::CancelAll() {
  // Works on a copy because Cancel erases from `presses_`; ReleaseAll does the same for Up.
  std::vector<Press> all = presses_;
  for (const Press& p : all) Cancel(p.pointer, p.last);
}

void PointerRouter::ReleaseAll() {
  std::vector<Press> all = presses_;
  for (const Press& p : all) Up(p.pointer, p.last);
}

}  // namespace engine
