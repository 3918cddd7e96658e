/*
 * Gives string-keyed sprites a type of their own, read and copied through the code of the
 * `KeySprites` base.
 */
#pragma once
#include <string>

#include "game/data/KeySprites.h"

namespace game {

/// Images by text key.
class StringSprites : public KeySprites<std::string> {};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::StringSprites> : FieldCodec<game::KeySprites<std::string>> {
  // The class adds no fields, so the base codec fills it completely.
  static void Read(const Json& j, game::StringSprites& v, ReadContext& ctx) {
    FieldCodec<game::KeySprites<std::string>>::Read(j, v, ctx);
  }
  static void Copy(const game::StringSprites& s, game::StringSprites& d, const CloneContext&) { d = s; }
};
}  // namespace engine
