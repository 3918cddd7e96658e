#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

/// Marks where the scene is heard from (usually the main camera). Sound is not positional, so
/// the component carries no state; the static master volume and pause act on every source of
/// the current engine.
class AudioListener final : public Behaviour {
 public:
  static float volume();
  static void set_volume(float v);
  static bool pause();
  static void set_pause(bool p);
};

}  // namespace engine
