#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiLayout.h"

namespace engine {

/// Root of a tree of UI elements drawn over the screen. A root canvas (no enabled canvas above
/// it) covers the whole screen at its scale factor; canvases draw in ascending `sorting_order`,
/// later ones on top, and within a canvas later elements in hierarchy order draw on top. A canvas
/// below another one draws as part of it unless `override_sorting` gives it its own order.
///
/// Only screen-space overlay canvases exist here: there is no canvas camera, and the "world" space
/// of UI elements is screen pixels.
class Canvas : public Behaviour {
 public:
  int sorting_order() const { return sorting_order_; }
  void set_sorting_order(int o) { sorting_order_ = o; }
  bool override_sorting() const { return override_sorting_; }
  void set_override_sorting(bool o) { override_sorting_ = o; }
  /// Canvas units to screen pixels: the CanvasScaler's factor when one is enabled on this object,
  /// otherwise the canvas's own.
  float scale_factor() const;
  void set_scale_factor(float s) { scale_factor_ = s; }

  /// No enabled canvas above this one.
  bool is_root_canvas() const;
  /// The topmost enabled canvas above this one, or this one.
  Canvas* root_canvas() const;
  /// The screen-covering layout of a root canvas (rectangle in canvas units, pivot at the centre).
  UiLayout RootLayout() const;
  /// The screen of this canvas's engine, in pixels.
  Vector2 screen_size() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Canvas>& b);

 private:
  int sorting_order_ = 0;
  bool override_sorting_ = false;
  float scale_factor_ = 1.0f;
};

}  // namespace engine
