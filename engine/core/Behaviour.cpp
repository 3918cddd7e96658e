/*
 * Turns changes of the enabled flag into engine enable and disable calls, and passes coroutine
 * calls to the engine's scheduler with this behaviour as their owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

bool Behaviour::is_active_and_enabled() const {
  return enabled_ && game_object() && game_object()->active_in_hierarchy() && !destroy_pending();
}

void Behaviour::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  GameObject* go = game_object();
  if (!go) return;
  Engine* engine = go->engine();
  if (e) {
    // Before Awake, or on an inactive object, only the flag is stored. enable_called_ prevents a
    // second enable call.
    if (is_active_and_enabled() && awoken() && !enable_called_) engine->EnableBehaviour(this);
  } else {
    engine->DisableBehaviour(this);
  }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  // Only the object has to be active; a disabled behaviour can still start a coroutine.
  if (!game_object() || !game_object()->active_in_hierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" +
               (game_object() ? game_object()->name() : std::string("?")) + "' is inactive");
    return {};
  }
  return game_object()->engine()->routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine c) {
  if (game_object()) game_object()->engine()->routines().Stop(c);
}

void Behaviour::StopAllCoroutines() {
  if (game_object()) game_object()->engine()->routines().StopAll(this);
}

}  // namespace engine
