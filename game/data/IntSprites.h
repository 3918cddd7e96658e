/*
 * Gives the integer-keyed image table a type of its own. A codec specialised for the base is not
 * picked for a derived class, so this one forwards reading to it.
 */
#pragma once
#include <cstdint>

#include "game/data/KeySprites.h"

namespace game {

/// Images by integer key.
class IntSprites : public KeySprites<std::int32_t> {};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::IntSprites> : FieldCodec<game::KeySprites<std::int32_t>> {
  static void Read(const Json& j, game::IntSprites& v, ReadContext& ctx) {
    FieldCodec<game::KeySprites<std::int32_t>>::Read(j, v, ctx);
  }
  static void Copy(const game::IntSprites& s, game::IntSprites& d, const CloneContext&) { d = s; }
};
}  // namespace engine
