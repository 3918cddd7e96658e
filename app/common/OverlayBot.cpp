/*
 * Acts as the finger that answers modal panels, one small step per frame. Each call finds the
 * topmost modal panel and its answer button, waits until that button has stayed the same for the
 * reaction time, presses its centre, and lifts on the next call. Between calls only the seen key,
 * its time and the pressed flag carry over; the panel and its layout are looked up afresh.
 */
#include "OverlayBot.h"

#include "engine/core/Engine.h"
#include "engine/render/gl/OverlayLayer.h"
#include "engine/render/gl/PointerRouter.h"
#include "engine/platform/Screen.h"

namespace app {

namespace {
// A person reads the panel before pressing.
constexpr double OVERLAY_REACTION_SECONDS = 0.6;
}  // namespace

OverlayBot::OverlayBot(engine::PointerRouter& router, std::function<float()> scale)
    : router_(router), scale_(std::move(scale)) {}

void OverlayBot::BeforeFrame(engine::Engine& engine) {
  engine::OverlayLayer& layer = engine::OverlayLayer::Of(engine);
  const engine::OverlayPanel* panel = nullptr;
  for (const engine::OverlayPanel& p : layer.panels())
    if (p.modal) panel = &p;  // the topmost modal panel takes every press
  int button = -1;
  if (panel && panel->id == "ump.consent" && panel->buttons.size() > 1) button = 1;  // accept
  // The last label containing "Close" wins; while there is none, button stays -1 and nothing is
  // pressed.
  if (panel && panel->id == "max.fullscreen")
    for (std::size_t i = 0; i < panel->buttons.size(); ++i)
      if (panel->buttons[i].label.find("Close") != std::string::npos) button = static_cast<int>(i);
  const engine::Vector2 screen{static_cast<float>(engine.screen().width), static_cast<float>(engine.screen().height)};
  const float pixels_per_point = engine::OverlayLayer::PixelsPerPoint(engine.screen().dpi, screen);
  if (pressed_) {
    // Lift the finger the frame after it went down, where it went down.
    if (panel && button >= 0) {
      engine::OverlayPanelLayout l = engine::OverlayLayer::Layout(*panel, screen, scale_(), pixels_per_point);
      router_.Up(0, l.buttons[button].center());
    } else {
      // With the panel or its button gone there is no centre to lift at, so the router drops the
      // press instead.
      router_.ReleaseAll();
    }
    pressed_ = false;
    seen_.clear();
    return;
  }
  if (button < 0) {
    seen_.clear();
    return;
  }
  // A changed label makes a new key and so restarts the wait.
  const std::string key = panel->id + "#" + panel->buttons[button].label;
  const double now = engine.time().realtime;
  if (key != seen_) {
    seen_ = key;
    seen_at_ = now;
    return;
  }
  // A button first seen at 10.0 s is pressed on the first frame from 10.6 s on.
  if (now - seen_at_ < OVERLAY_REACTION_SECONDS) return;
  engine::OverlayPanelLayout l = engine::OverlayLayer::Layout(*panel, screen, scale_(), pixels_per_point);
  if (button >= static_cast<int>(l.buttons.size())) return;
  router_.Down(0, l.buttons[button].center());
  pressed_ = true;
}

}  // namespace app
