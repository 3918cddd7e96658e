#include "game/combat/DestroyBodyParts.h"

namespace game {

// The table is searched by bone name; a duplicate would make the second row unreachable.
static_assert([] {
  for (std::size_t i = 0; i < LIMB_TABLE.size(); ++i)
    for (std::size_t j = i + 1; j < LIMB_TABLE.size(); ++j)
      if (LIMB_TABLE[i].bone == LIMB_TABLE[j].bone) return false;
  return true;
}());

}  // namespace game
