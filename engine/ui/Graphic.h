#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

class Canvas;
class RectTransform;
template <class T>
class TypeBuilder;

/// Base of every drawable UI element (Image, Text, the invisible raycast target). The animator
/// keys `color` (and its alpha) of graphics below it; the event system hit-tests those with
/// `raycast_target` set, in draw order.
///
/// A graphic is drawn (and hit) while it is enabled on an active object below an enabled canvas;
/// its rectangle is the RectTransform's on the same object.
class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  virtual void set_color(Color c) { color_ = c; }
  bool raycast_target() const { return raycast_target_; }
  void set_raycast_target(bool r) { raycast_target_ = r; }

  /// False for graphics that only take part in hit tests and put nothing on the screen.
  virtual bool DrawsGeometry() const { return true; }
  RectTransform* rect_transform() const;
  /// The nearest canvas on this object or above it, or null.
  Canvas* canvas() const;

  static void Describe(TypeBuilder<Graphic>& b);

 protected:
  Color color_ = Color::white();
  bool raycast_target_ = true;
};

}  // namespace engine
