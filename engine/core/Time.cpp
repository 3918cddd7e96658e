/*
 * Answers clock queries from the current engine's TimeState, which Engine::Require fetches anew on
 * each call, so nothing is cached here. Most readers narrow a stored double to float; the
 * as_double pair keeps full precision.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

static TimeState& T() { return Engine::Require().time(); }

// Switches to the fixed clock inside a fixed step, whereas time_as_double reads the scaled game
// time even there.
float Time::time() { return static_cast<float>(T().in_fixed_step ? T().fixed_time : T().time); }
float Time::delta_time() { return static_cast<float>(T().in_fixed_step ? T().fixed_delta_time : T().delta_time); }
float Time::unscaled_time() { return static_cast<float>(T().unscaled_time); }
float Time::unscaled_delta_time() { return static_cast<float>(T().unscaled_delta_time); }
float Time::fixed_delta_time() { return static_cast<float>(T().fixed_delta_time); }
void Time::set_fixed_delta_time(float dt) {
  // A zero, negative or NaN step fails this test and leaves the previous step in force.
  if (dt > 0.0f) T().fixed_delta_time = dt;
}
float Time::fixed_time() { return static_cast<float>(T().fixed_time); }
float Time::time_scale() { return T().time_scale; }
void Time::set_time_scale(float s) { T().time_scale = s < 0.0f ? 0.0f : s; }
std::int64_t Time::frame_count() { return T().frame_count; }
float Time::realtime_since_startup() { return static_cast<float>(T().realtime); }
double Time::time_as_double() { return T().time; }
double Time::realtime_as_double() { return T().realtime; }
float Time::maximum_delta_time() { return static_cast<float>(T().maximum_delta_time); }

}  // namespace engine
