/*
 * Holds the shared command handler and registers the three relay methods as messages under their
 * text names.
 */
#include "game/combat/AnimCallbackEvent.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace game {

// The initial handler does nothing, so CallCommand can run before one is assigned through the
// returned reference.
std::function<void(const std::string&)>& AnimCallbackEvent::callback_cmd() {
  static std::function<void(const std::string&)> cmd = [](const std::string&) {};
  return cmd;
}

void AnimCallbackEvent::Describe(engine::TypeBuilder<AnimCallbackEvent>& b) {
  b.Message("CallEvent", &AnimCallbackEvent::CallEvent)
      .Message("CallCommand", &AnimCallbackEvent::CallCommand)
      .Message("CloseSelf", &AnimCallbackEvent::CloseSelf);
}

}  // namespace game
