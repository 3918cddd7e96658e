#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

namespace game {

/// Relays animation events: CallEvent(n) to `callback`, CallCommand(cmd) to the shared
/// `callback_cmd`; CloseSelf hides the object (an animation can end by hiding itself).
class AnimCallbackEvent : public engine::Behaviour {
 public:
  void SetCallback(std::function<void(int)> _callback) { callback = std::move(_callback); }
  void CallEvent(int n) { callback(n); }
  void CallCommand(const std::string& cmd) { callback_cmd()(cmd); }
  void CloseSelf() { game_object()->SetActive(false); }

  std::function<void(int)> callback = [](int) {};
  /// Shared by every relay in the process.
  static std::function<void(const std::string&)>& callback_cmd();

  static void Describe(engine::TypeBuilder<AnimCallbackEvent>& b);
};

}  // namespace game
