/*
 * Keeps a line of UTF-8 text, edits it by whole code points and tracks which field has the focus.
 * Typed text passes through set_text, which applies the length limit, and LateUpdate copies the
 * result to the label. The focus is a single weak reference per running engine, shared by all
 * fields: enabling, clicking and disabling a field change it.
 */
#include "game/samples/InputField.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/RunStore.h"
#include "engine/ui/Text.h"

namespace KestrelSample {

namespace {

struct FocusSlot {
  engine::Ref<InputField> focused;
};

// Null when no engine is current; callers then treat the focus as absent.
FocusSlot* Slot() {
  if (!engine::Engine::Current()) return nullptr;
  return &engine::RunStatic<FocusSlot>();
}

// UTF-8 continuation bytes have the form 10xxxxxx. In "é" (C3 A9), C3 masks to C0 and starts a
// character, while A9 masks to 80 and continues it.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

/// The first `limit` code points of `s`.
std::string CutToCodePoints(const std::string& s, std::size_t limit) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
      // Cuts just before the lead byte of the first character too many, so no character is split:
      // "aéb" with limit 2 keeps the three bytes of "aé".
      if (n == limit) return s.substr(0, i);
      ++n;
    }
  }
  return s;
}

}  // namespace

void InputField::set_text(std::string t) {
  // A negative limit also means no limit; testing the sign first keeps the cast from turning it
  // into a huge number.
  if (character_limit_ > 0 && CodePoints(t) > static_cast<std::size_t>(character_limit_))
    t = CutToCodePoints(t, static_cast<std::size_t>(character_limit_));
  text_ = std::move(t);
}

void InputField::Type(const std::string& typed) {
  if (!interactable_) return;
  std::string clean;
  for (char c : typed)
    if (c != '\r' && c != '\n') clean.push_back(c);  // one line only
  set_text(text_ + clean);
}

void InputField::Backspace() {
  if (!interactable_ || text_.empty()) return;
  // Steps back from the last byte to the lead byte, so a multi-byte character goes as a whole.
  std::size_t i = text_.size() - 1;
  while (i > 0 && IsContinuation(static_cast<unsigned char>(text_[i]))) --i;
  text_.erase(i);
}

bool InputField::is_focused() const { return Focused() == this; }

InputField* InputField::Focused() {
  FocusSlot* s = Slot();
  if (!s) return nullptr;
  InputField* f = s->focused.get();
  // A field that is inactive or disabled does not count as focused, even while the slot still
  // refers to it.
  return f && f->is_active_and_enabled() ? f : nullptr;
}

void InputField::ActivateInputField() {
  if (FocusSlot* s = Slot()) s->focused = this;
}

void InputField::DeactivateInputField() {
  // Releases the focus if this field holds it, so disabling one field does not take the focus from
  // another.
  if (FocusSlot* s = Slot(); s && s->focused.get() == this) s->focused = nullptr;
}

void InputField::OnEnable() {
  if (!Focused()) ActivateInputField();
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::LateUpdate() {
  // The caret is added to the label's copy and does not enter text_.
  if (engine::Text* label = text_component_.get()) label->set_text(is_focused() && interactable_ ? text_ + "|" : text_);
}

bool InputField::HandlesPointerEvent(engine::PointerEventType type) const {
  return type == engine::PointerEventType::PointerClick;
}

void InputField::OnPointerEvent(engine::PointerEventType type, const engine::PointerEventData&) {
  if (type == engine::PointerEventType::PointerClick && interactable_) ActivateInputField();
}

void InputField::Describe(engine::TypeBuilder<InputField>& b) {
  b.Field("text", &InputField::text_)
      .Field("textComponent", &InputField::text_component_)
      .Field("characterLimit", &InputField::character_limit_)
      .Field("interactable", &InputField::interactable_)
      .Message("Type", &InputField::Type)
      .Message("Backspace", &InputField::Backspace)
      .Message("Clear", &InputField::Clear);
}

}  // namespace KestrelSample
