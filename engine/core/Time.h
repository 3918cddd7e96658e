#pragma once
#include <cstdint>

namespace engine {

/// Clock values of one engine, advanced once per frame by Engine::Step.
struct TimeState {
  double time = 0.0;        // scaled game time at the start of this frame
  double delta_time = 0.0;  // scaled, capped at maximum_delta_time
  double unscaled_time = 0.0;
  double unscaled_delta_time = 0.0;
  double realtime = 0.0;  // real seconds since start, long frames whole (the virtual clock when headless)
  double fixed_time = 0.0;
  double fixed_delta_time = 0.02;
  double maximum_delta_time = 1.0 / 3.0;
  float time_scale = 1.0f;
  std::int64_t frame_count = 0;
  bool in_fixed_step = false;
};

/// The engine's static time interface over the current engine.
class Time {
 public:
  static float time();
  /// Inside FixedUpdate this is the fixed step, as the engine reports it there.
  static float delta_time();
  static float unscaled_time();
  static float unscaled_delta_time();
  static float fixed_delta_time();
  static void set_fixed_delta_time(float dt);
  static float fixed_time();
  static float time_scale();
  static void set_time_scale(float s);
  static std::int64_t frame_count();
  static float realtime_since_startup();
  static double time_as_double();
  static double realtime_as_double();
  static float maximum_delta_time();
};

}  // namespace engine
