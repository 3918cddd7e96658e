#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace engine {

/// Base of every drawable UI element (Image, Text, the invisible raycast target). The animator
/// keys `color` (and its alpha) of graphics below it; the event system hit-tests those with
/// `raycastTarget` set, in draw order.
class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  virtual void set_color(Color c) { color_ = c; }
  bool raycastTarget() const { return raycast_target_; }
  void set_raycastTarget(bool r) { raycast_target_ = r; }

 protected:
  Color color_ = Color::white();
  bool raycast_target_ = true;
};

}  // namespace engine
