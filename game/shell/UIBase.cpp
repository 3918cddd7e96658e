/*
 * Builds a one-time index of the buttons and labels under a component and answers lookups by
 * object name from it; until SetupUI has run, the lists are empty and a lookup returns null.
 */
#include "game/shell/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

void UIBase::SetupUI() {
  if (b_ui_setuped) return;
  uilist_button.clear();
  uilist_text.clear();
  _SetupUI(transform());
  b_ui_setuped = true;
}

// Looks at the children of t, not at t itself, so a button on the component's own object is not
// indexed.
void UIBase::_SetupUI(engine::Transform* t) {
  for (engine::Transform* c : t->children()) {
    if (auto* b = c->GetComponent<engine::Button>()) uilist_button.emplace_back(b);
    if (auto* x = c->GetComponent<engine::Text>()) uilist_text.emplace_back(x);
    _SetupUI(c);
  }
}

engine::Button* UIBase::GetButton(const std::string& _name) const {
  for (const auto& b : uilist_button)
    if (b && b->game_object()->name() == _name) return b.get();
  return nullptr;
}

engine::Text* UIBase::GetText(const std::string& _name) const {
  for (const auto& t : uilist_text)
    if (t && t->game_object()->name() == _name) return t.get();
  return nullptr;
}

void UIBase::AddButtonCallback(const std::string& _name, std::function<void()> fnc) {
  engine::Button* b = GetButton(_name);
  if (!b) return;
  b->on_click().RemoveAllListeners();
  b->on_click().AddListener(std::move(fnc));
}

}  // namespace game
