#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() && gameObject()->activeInHierarchy() && !destroy_pending();
}

void Behaviour::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  GameObject* go = gameObject();
  if (!go) return;
  Engine* engine = go->engine();
  if (e) {
    if (isActiveAndEnabled() && awoken() && !enable_called_) engine->EnableBehaviour(this);
  } else {
    engine->DisableBehaviour(this);
  }
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" +
               (gameObject() ? gameObject()->name() : std::string("?")) + "' is inactive");
    return {};
  }
  return gameObject()->engine()->routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine c) {
  if (gameObject()) gameObject()->engine()->routines().Stop(c);
}

void Behaviour::StopAllCoroutines() {
  if (gameObject()) gameObject()->engine()->routines().StopAll(this);
}

}  // namespace engine
