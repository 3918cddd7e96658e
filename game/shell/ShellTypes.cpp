/*
 * Enters the shell's component classes in the given type registry, each under a string equal to
 * its class name. The string is a separate literal, so renaming a class does not change its key.
 * UIBase has no entry of its own; the screens built on it, GameUI and HomeUI, are registered
 * instead.
 */
#include "engine/assets/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/shell/App.h"
#include "game/shell/DebugUI.h"
#include "game/shell/DevTop.h"
#include "game/shell/GameMain.h"
#include "game/shell/GameMode.h"
#include "game/shell/ClickDetector.h"
#include "game/shell/GameUI.h"
#include "game/shell/HomeUI.h"
#include "game/shell/UIState.h"
#include "game/shell/GlobalObject.h"
#include "game/shell/Startup.h"

namespace game {

void RegisterShellTypes(engine::TypeRegistry& r) {
  r.Register<Startup>("Startup");
  r.Register<GlobalObject>("GlobalObject");
  r.Register<App>("App");
  r.Register<GameMain>("GameMain");
  r.Register<GameMode>("GameMode");
  r.Register<GameModeData>("GameModeData");
  r.Register<Fade>("Fade");
  r.Register<GameHome>("GameHome");
  r.Register<GameIdle>("GameIdle");
  r.Register<GamePlay>("GamePlay");
  r.Register<GameSuccess>("GameSuccess");
  r.Register<GameFail>("GameFail");
  r.Register<GameUI>("GameUI");
  r.Register<HomeUI>("HomeUI");
  r.Register<ClickDetector, engine::RaycastTarget>("ClickDetector");
  r.Register<UIState>("UIState");
  r.Register<DevTop>("DevTop");
  r.Register<DebugUI>("DebugUI");
}

}  // namespace game
