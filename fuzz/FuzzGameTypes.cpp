/*
 * Passes registration on to the game only when TALLORDER_FUZZ_WITH_GAME is defined; otherwise the
 * registry stays untouched.
 */
#include "fuzz/FuzzGameTypes.h"

#ifdef TALLORDER_FUZZ_WITH_GAME
#include "game/GameTypes.h"
#endif

namespace fuzzing {

void RegisterGameTypes([[maybe_unused]] engine::TypeRegistry& registry) {
#ifdef TALLORDER_FUZZ_WITH_GAME
  game::RegisterTypes(registry);
#endif
}

}  // namespace fuzzing
