#include "game/ads/PxRectanglePosition.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kestrel {

PxRectanglePosition PxRectanglePosition::DefaultPosition() {
  return PxRectanglePosition{0.0f, static_cast<float>(engine::Screen::height()) * 0.5f};
}

PxRectanglePosition PxRectanglePosition::CreateFromRectTransform(const engine::Canvas& /*canvas*/,
                                                                 const engine::RectTransform& rect) {
  // Canvases here are screen overlays: an element's world corners already are screen points
  // (origin bottom-left), so the canvas needs no camera to map them.
  engine::Vector3 corners[4];
  rect.GetWorldCorners(corners);
  const engine::Vector3 top_left = corners[1], bottom_right = corners[3];
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  return PxRectanglePosition{top_left.x + (bottom_right.x - top_left.x) * 0.5f - w * 0.5f, h - top_left.y};
}

}  // namespace kestrel
