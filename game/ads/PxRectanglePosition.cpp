#include "game/ads/PxRectanglePosition.h"

#include "engine/platform/Screen.h"

namespace kestrel {

PxRectanglePosition PxRectanglePosition::DefaultPosition() {
  return PxRectanglePosition{0.0f, static_cast<float>(engine::Screen::height()) * 0.5f};
}

}  // namespace kestrel
