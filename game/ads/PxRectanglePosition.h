#pragma once

namespace engine {
class RectTransform;
class Canvas;
}  // namespace engine

namespace kestrel {

/// Where the rectangle ad goes on the screen, in screen pixels.
struct PxRectanglePosition {
  /// The ad's horizontal centre relative to the screen's horizontal centre; positive to the right.
  float AdCenterPosPxXOnScreen = 0.0f;
  /// Distance from the top edge of the screen down to the ad's top edge.
  float AdUpPosPxYOnScreen = 0.0f;

  /// Centred horizontally, top edge at half the screen height.
  static PxRectanglePosition DefaultPosition();
  /// The position that puts the ad over `rect` (a UI rectangle under `canvas`), using the canvas'
  /// camera to reach screen points.
  static PxRectanglePosition CreateFromRectTransform(const engine::Canvas& canvas, const engine::RectTransform& rect);
};

}  // namespace kestrel
