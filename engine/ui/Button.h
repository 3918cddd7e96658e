#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// Tints of a button's target graphic per state; the renderer multiplies the graphic's colour by
/// the tint of the button's current state.
struct ColorBlock {
  Color normal_color = Color::white();
  Color pressed_color{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabled_color{0.784f, 0.784f, 0.784f, 0.5f};
  float color_multiplier = 1.0f;
};

/// A clickable control. A click (press and release on the button) invokes `on_click` while the
/// button is interactable: first the calls bound in its template, then the listeners code added.
/// `RemoveAllListeners` on `on_click` removes only the latter.
class Button : public Behaviour, public PointerEventHandler {
 public:
  enum class SelectionState { Normal = 0, Pressed = 1, Disabled = 2 };

  UiEvent<>& on_click() { return on_click_; }
  const UiEvent<>& on_click() const { return on_click_; }
  bool interactable() const { return interactable_; }
  void set_interactable(bool i) { interactable_ = i; }
  /// The graphic the state tint applies to: the template's choice, else a graphic on this object.
  Graphic* target_graphic() const;
  void set_target_graphic(Graphic* g) { target_graphic_ = g; }
  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& c) { colors_ = c; }

  SelectionState current_selection_state() const;
  Color CurrentTint() const;

  /// Clicks the button from code (bots, tests), with the same conditions as a pointer click:
  /// active, enabled and interactable.
  void Press();

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;
  void OnDisable() override { pointer_down_ = false; }

  static void Describe(TypeBuilder<Button>& b);

 private:
  UiEvent<> on_click_;
  bool interactable_ = true;
  Ref<Graphic> target_graphic_;
  ColorBlock colors_;
  bool pointer_down_ = false;
};

template <>
struct FieldCodec<ColorBlock> {
  static void Read(const Json& j, ColorBlock& v, ReadContext& ctx);
  static void Copy(const ColorBlock& s, ColorBlock& d, const CloneContext&) { d = s; }
};

}  // namespace engine
