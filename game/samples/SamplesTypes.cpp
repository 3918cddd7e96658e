/*
 * Registers the sample types with the engine's type registry. The strings are written out by hand
 * and not derived from the C++ types, so renaming a class leaves its registered name unchanged.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/samples/InputField.h"
#include "game/samples/KestrelSampleManager.h"
#include "game/samples/ScrollView.h"
#include "game/samples/SdkSampleApp.h"

namespace game {

void RegisterSamplesTypes(engine::TypeRegistry& registry) {
  registry.Register<SdkSampleApp>("SdkSampleApp");
  registry.Register<KestrelSample::KestrelSampleManager>("KestrelSample.KestrelSampleManager");
  registry.Register<KestrelSample::InputField>("KestrelSample.InputField");
  registry.Register<KestrelSample::ScrollView>("KestrelSample.ScrollView");
}

}  // namespace game
