/*
 * Adds the four audio types to the registry it is given, each under a string equal to its C++
 * class name.
 */
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ContactSound.h"
#include "engine/audio/SpeedVolume.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<ContactSound>("ContactSound");
  registry.Register<SpeedVolume>("SpeedVolume");
}

}  // namespace engine
