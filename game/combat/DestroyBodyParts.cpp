#include "game/combat/DestroyBodyParts.h"

namespace game {

// The table is searched by bone name; a duplicate would make the second row unreachable.
static_assert([] {
  for (std::size_t i = 0; i < kLimbTable.size(); ++i)
    for (std::size_t j = i + 1; j < kLimbTable.size(); ++j)
      if (kLimbTable[i].bone == kLimbTable[j].bone) return false;
  return true;
}());

}  // namespace game
