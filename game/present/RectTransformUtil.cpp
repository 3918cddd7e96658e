/*
 * Finds the canvas that governs a UI element, then its scaler; the scaler look-up goes through the
 * canvas look-up and shares its error log.
 */
#include "game/present/RectTransformUtil.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace game::Lib {

engine::Canvas* RectTransformUtil::GetRootCanvas(const engine::RectTransform* rect) {
  engine::Canvas* nearest = rect ? rect->canvas() : nullptr;
  engine::Canvas* root = nearest ? nearest->root_canvas() : nullptr;
  if (!root) engine::Log::Error("RectTransformUtil.GetRootCanvas: Canvas not found");
  return root;
}

// Null means either no root canvas, which is logged, or a root without a scaler, which is not.
engine::CanvasScaler* RectTransformUtil::GetRootCanvasScaler(const engine::RectTransform* rect) {
  engine::Canvas* root = GetRootCanvas(rect);
  return root ? root->GetComponent<engine::CanvasScaler>() : nullptr;
}

}  // namespace game::Lib
