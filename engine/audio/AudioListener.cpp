/*
 * Forwards the static master volume and pause to the current engine's AudioSystem, which holds
 * both values; a listener component need not exist for them to work.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

float AudioListener::volume() { return Engine::Require().GetOrAddModule<AudioSystem>().listener_volume(); }
void AudioListener::set_volume(float v) { Engine::Require().GetOrAddModule<AudioSystem>().set_listener_volume(v); }
bool AudioListener::pause() { return Engine::Require().GetOrAddModule<AudioSystem>().paused(); }
void AudioListener::set_pause(bool p) { Engine::Require().GetOrAddModule<AudioSystem>().set_paused(p); }

}  // namespace engine
