#pragma once
#include "engine/ui/Graphic.h"

namespace game {

/// An invisible graphic that still takes part in pointer hit tests: a touch area.
class ClickDetector : public engine::Graphic {};

}  // namespace game
