/*
 * Exposes the card's two strings under the field names thing and text.
 */
#include "game/stage/StageIntro.h"

#include "engine/assets/TypeRegistry.h"

namespace game {

void StageIntro::Describe(engine::TypeBuilder<StageIntro>& b) {
  b.Field("thing", &StageIntro::thing).Field("text", &StageIntro::text);
}

}  // namespace game
