#pragma once
#include <functional>
#include <string>
#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace game {

class GameMain;

/// Common part of the five mode screens: a "UI" subtree with one centre button that sends the
/// screen's command.
class GameModeScreen : public engine::Behaviour {
 public:
  void SetGameMainData(GameMain* game);
  GameMain* GetGameMainData() const { return game_main_.get(); }
  void SetInfomation(std::function<void(const std::string&)> func, GameMain* main);
  void ClearAll();
  virtual const char* CallbackCmd() const = 0;

 protected:
  virtual void Init();
  std::function<void(const std::string&)> callback_ = [](const std::string&) {};
  engine::Ref<GameMain> game_main_;
  engine::Ref<engine::GameObject> ui_;
  engine::Ref<engine::Button> button_;
  bool isinit_ = false;
};

}  // namespace game
