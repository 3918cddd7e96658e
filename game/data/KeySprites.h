#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"

namespace game {

/// A key-to-image table: the first pair whose key equals the one asked for wins. Images are
/// sprite names as UI images take them. Written in templates as
/// {"data": [{"key": K, "image": "Sprites/Name"}, ...]}.
template <class K, class KeyEqual = std::equal_to<K>>
class KeySprites {
 public:
  struct Pair {
    K key{};
    std::string image;
  };

  /// The image for `key`, or none when nothing matches.
  std::optional<std::string> Get(const K& key) const {
    KeyEqual eq;
    for (const Pair& p : data)
      if (eq(p.key, key)) return p.image;
    return std::nullopt;
  }

  std::vector<Pair> data;
};

}  // namespace game

namespace engine {

template <class K, class E>
struct FieldCodec<game::KeySprites<K, E>> {
  static void Read(const Json& j, game::KeySprites<K, E>& v, ReadContext& ctx) {
    if (!j.is_object()) throw LoadError(std::string("expected an object {\"data\": [...]}, got ") + JsonTypeName(j));
    game::KeySprites<K, E> out;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "data") throw LoadError("unknown key \"" + it.key() + "\"");
    auto data = j.find("data");
    if (data != j.end() && !data->is_null()) {
      if (!data->is_array()) throw LoadError(std::string("data: expected an array, got ") + JsonTypeName(*data));
      for (std::size_t i = 0; i < data->size(); ++i) {
        const Json& e = (*data)[i];
        const std::string where = "data[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("key") || !e.contains("image") || e.size() != 2)
          throw LoadError(where + ": expected {\"key\": ..., \"image\": \"...\"}");
        typename game::KeySprites<K, E>::Pair p;
        try {
          FieldCodec<K>::Read(e["key"], p.key, ctx);
        } catch (const LoadError& err) {
          throw LoadError(where + ".key: " + err.what());
        }
        if (!e["image"].is_string())
          throw LoadError(where + ".image: expected a string, got " + JsonTypeName(e["image"]));
        p.image = e["image"].get<std::string>();
        out.data.push_back(std::move(p));
      }
    }
    v = std::move(out);
  }
  static void Copy(const game::KeySprites<K, E>& s, game::KeySprites<K, E>& d, const CloneContext&) { d = s; }
};

}  // namespace engine
