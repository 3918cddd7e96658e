/*
 * Static accessors that read the current engine's TimeState afresh on each call, so they need an
 * engine to exist, and narrow its double clocks to float where the signature asks for it.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

static TimeState& T() { return Engine::Require().time(); }

// Inside a fixed step this follows the fixed clock, as deltaTime does.
float Time::time() { return static_cast<float>(T().in_fixed_step ? T().fixed_time : T().time); }
float Time::deltaTime() { return static_cast<float>(T().in_fixed_step ? T().fixed_delta_time : T().delta_time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaled_time); }
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaled_delta_time); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixed_delta_time); }
// Zero and negative steps are ignored and the old value stays.
void Time::set_fixedDeltaTime(float dt) {
  if (dt > 0.0f) T().fixed_delta_time = dt;
}
float Time::fixedTime() { return static_cast<float>(T().fixed_time); }
float Time::timeScale() { return T().time_scale; }
// Negative scales become 0, so game time can stop but not run backwards.
void Time::set_timeScale(float s) { T().time_scale = s < 0.0f ? 0.0f : s; }
std::int64_t Time::frameCount() { return T().frame_count; }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::timeAsDouble() { return T().time; }
double Time::realtimeAsDouble() { return T().realtime; }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximum_delta_time); }

}  // namespace engine
