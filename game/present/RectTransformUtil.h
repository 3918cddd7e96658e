#pragma once

namespace engine {
class Canvas;
class CanvasScaler;
class RectTransform;
}  // namespace engine

namespace game::Lib {

/// Canvas look-ups for UI elements.
class RectTransformUtil {
 public:
  /// The root canvas above the nearest canvas on or above `rect` (null rect included); logs
  /// "RectTransformUtil.GetRootCanvas: Canvas not found" and answers null when there is none.
  static engine::Canvas* GetRootCanvas(const engine::RectTransform* rect);
  /// The CanvasScaler on that root canvas, or null.
  static engine::CanvasScaler* GetRootCanvasScaler(const engine::RectTransform* rect);
};

}  // namespace game::Lib
