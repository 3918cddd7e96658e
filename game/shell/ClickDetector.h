#pragma once
#include "engine/ui/RaycastTarget.h"

namespace game {

/// An invisible touch area: it takes part in pointer hit tests and puts nothing on the screen.
class ClickDetector : public engine::RaycastTarget {};

}  // namespace game
