/*
 * Binds a label's text, font and outline settings to template keys, each tied directly to its
 * member, without a setter.
 */
#include "engine/ui/Text.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

void Text::Describe(TypeBuilder<Text>& b) {
  b.Field("text", &Text::text_)
      .Field("fontSize", &Text::font_size_)
      .Field("alignment", &Text::alignment_)
      .Field("font", &Text::font_)
      .Field("outlineColor", &Text::outline_color_)
      .Field("outlineWidth", &Text::outline_width_);
}

}  // namespace engine
