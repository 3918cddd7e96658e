/*
 * Enters the presentation behaviours in the engine's type registry, each under a text name. The
 * names are literals, so renaming a C++ class leaves its registered name as it was.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/present/AcpectKeeper.h"
#include "game/present/DynamicLine.h"
#include "game/present/OrthographicResize.h"
#include "game/present/PerspectiveResize.h"
#include "game/present/SafeSpace.h"
#include "game/present/SimpleSafeArea.h"
#include "game/present/SoundBGMBase.h"
#include "game/present/SoundSEBase.h"

namespace game {

void RegisterPresentTypes(engine::TypeRegistry& registry) {
  registry.Register<DynamicLine>("DynamicLine");
  registry.Register<SoundBGMBase>("SoundBGMBase");
  registry.Register<SoundSEBase>("SoundSEBase");
  registry.Register<SimpleSafeArea>("SimpleSafeArea");
  // The registered name carries the `Lib.` prefix of the nested namespace; the other names here
  // have none.
  registry.Register<Lib::SafeSpace>("Lib.SafeSpace");
  registry.Register<OrthographicResize>("OrthographicResize");
  registry.Register<PerspectiveResize>("PerspectiveResize");
  registry.Register<AcpectKeeper>("AcpectKeeper");
}

}  // namespace game
