#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

/// Common base of the screen components: indexes, once, every button and text label below the
/// component (depth-first, pre-order) so that a screen looks its controls up by object name.
/// The index is a snapshot; controls destroyed since are skipped, and of several controls with
/// the same name the first met wins.
class UIBase : public engine::Behaviour {
 public:
  engine::Button* GetButton(const std::string& _name) const;
  engine::Text* GetText(const std::string& _name) const;
  /// Replaces the code-added click listeners of the named button with `fnc`; no-op if absent.
  void AddButtonCallback(const std::string& _name, std::function<void()> fnc);
  std::size_t ButtonCount() const { return uilist_button.size(); }
  std::size_t TextCount() const { return uilist_text.size(); }

 protected:
  void SetupUI();
  bool IsSetuped() const { return b_ui_setuped; }

 private:
  void _SetupUI(engine::Transform* t);
  bool b_ui_setuped = false;
  std::vector<engine::Ref<engine::Button>> uilist_button;
  std::vector<engine::Ref<engine::Text>> uilist_text;
};

}  // namespace game
