/*
 * Turns pointer events into a pressed state and clicks, and derives the tint for drawing from that
 * state. Down and up events only change a flag; the click event goes through the same path as a
 * click from code, which checks that the button may react. State and tint are computed on demand
 * from the flag, the interactable setting and the colours, so nothing has to be refreshed when one
 * of them changes. The colour block is read from JSON strictly, with the failing key named in the
 * error.
 */
#include "engine/ui/Button.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

// The fallback is looked up on each call and not stored, so it follows components added or removed
// later.
Graphic* Button::target_graphic() const {
  if (Graphic* g = target_graphic_.get()) return g;
  return GetComponent<Graphic>();
}

Button::SelectionState Button::current_selection_state() const {
  // Disabled wins over a held pointer. The flag itself is kept, so a button made interactable
  // again during the hold shows as pressed.
  if (!interactable_) return SelectionState::Disabled;
  return pointer_down_ ? SelectionState::Pressed : SelectionState::Normal;
}

Color Button::CurrentTint() const {
  Color c = colors_.normal_color;
  switch (current_selection_state()) {
    case SelectionState::Normal: break;
    case SelectionState::Pressed: c = colors_.pressed_color; break;
    case SelectionState::Disabled: c = colors_.disabled_color; break;
  }
  return c * colors_.color_multiplier;
}

void Button::Press() {
  if (!is_active_and_enabled() || !interactable_) return;
  on_click_.Invoke();
}

// Drag events are not claimed, so the search for a drag handler goes on to the button's parents.
bool Button::HandlesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp ||
         type == PointerEventType::PointerClick;
}

void Button::OnPointerEvent(PointerEventType type, const PointerEventData&) {
  switch (type) {
    case PointerEventType::PointerDown: pointer_down_ = true; break;
    case PointerEventType::PointerUp: pointer_down_ = false; break;
    case PointerEventType::PointerClick: Press(); break;
    default: break;
  }
}

void FieldCodec<ColorBlock>::Read(const Json& j, ColorBlock& v, ReadContext& ctx) {
  if (!j.is_object()) throw LoadError(std::string("expected an object of colours, got ") + JsonTypeName(j));
  // Starts from the defaults, not from v: a key left out gets its default colour, and v stays
  // unchanged if any key throws.
  ColorBlock out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    try {
      if (k == "normalColor")
        FieldCodec<Color>::Read(it.value(), out.normal_color, ctx);
      else if (k == "pressedColor")
        FieldCodec<Color>::Read(it.value(), out.pressed_color, ctx);
      else if (k == "disabledColor")
        FieldCodec<Color>::Read(it.value(), out.disabled_color, ctx);
      else if (k == "colorMultiplier")
        FieldCodec<float>::Read(it.value(), out.color_multiplier, ctx);
      else
        throw LoadError("unknown key");
    } catch (const LoadError& e) {
      // Also wraps the unknown-key error thrown above, giving for example "foo": unknown key.
      throw LoadError("\"" + k + "\": " + e.what());
    }
  }
  v = out;
}

void Button::Describe(TypeBuilder<Button>& b) {
  b.Field("onClick", &Button::on_click_)
      .Field("interactable", &Button::interactable_)
      .Field("targetGraphic", &Button::target_graphic_)
      .Field("colors", &Button::colors_)
      .Message("Press", &Button::Press);
}

}  // namespace engine
