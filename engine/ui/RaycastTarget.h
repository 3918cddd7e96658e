#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

/// An invisible touch area: a graphic that puts nothing on the screen but is hit like any other.
class RaycastTarget : public Graphic {
 public:
  bool DrawsGeometry() const override { return false; }
};

}  // namespace engine
