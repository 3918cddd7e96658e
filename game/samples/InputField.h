#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Text;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KestrelSample {

/// A one-line text entry for the sample screens. The engine has no text input of its own, so text
/// arrives through Type and Backspace: from on-screen key buttons bound in the scene, from the
/// window's keyboard (delivered to the focused field), or from tests.
///
/// A click on the field (it needs a raycast-target graphic on its object) focuses it; the field
/// that was enabled first is focused when none is. One focused field per engine. The label
/// `textComponent` shows the text each frame, with a caret while focused.
class InputField : public engine::Behaviour, public engine::PointerEventHandler {
 public:
  const std::string& text() const { return text_; }
  /// Replaces the text, cut to `character_limit` characters (UTF-8 code points; 0 = no limit).
  void set_text(std::string t);
  /// Appends typed text (UTF-8) while interactable; what goes past the limit is dropped.
  void Type(const std::string& typed);
  /// Removes the last character while interactable.
  void Backspace();
  void Clear() { set_text(""); }

  bool interactable() const { return interactable_; }
  void set_interactable(bool i) { interactable_ = i; }
  int character_limit() const { return character_limit_; }
  /// Takes effect from the next change of the text.
  void set_character_limit(int limit) { character_limit_ = limit; }

  bool is_focused() const;
  void ActivateInputField();
  void DeactivateInputField();
  /// The current engine's focused field, or null.
  static InputField* Focused();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  bool HandlesPointerEvent(engine::PointerEventType type) const override;
  void OnPointerEvent(engine::PointerEventType type, const engine::PointerEventData& data) override;

  static void Describe(engine::TypeBuilder<InputField>& b);

 private:
  std::string text_;
  engine::Ref<engine::Text> text_component_;
  int character_limit_ = 0;
  bool interactable_ = true;
};

}  // namespace KestrelSample
