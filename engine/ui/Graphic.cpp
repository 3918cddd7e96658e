/*
 * Looks up a graphic's layout and canvas on each call, with nothing cached, and binds its template
 * fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rect_transform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Describe(TypeBuilder<Graphic>& b) {
  // Colour is bound through its virtual setter, so overrides take part.
  b.Property("color", &Graphic::color, &Graphic::set_color).Field("raycastTarget", &Graphic::raycast_target_);
}

}  // namespace engine
