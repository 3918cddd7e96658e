/*
 * Keeps a material's properties in four maps, one for each kind of value, and builds materials
 * from JSON files. Setters write through Put; getters fall back to a default when the name is
 * missing, so reading adds no entry. Loading walks the top-level object once, passes each property
 * section to ForEachEntry and stores the decoded values through the same setters. Errors travel
 * out as LoadError, with each level putting its own context in front.
 */
#include "engine/render/Material.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

// The maps compare with std::less<>, so find accepts the string_view directly and a lookup builds
// no temporary std::string.
template <class M, class V>
V Lookup(const M& map, std::string_view name, V fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}

// An existing entry is overwritten in place; the name is copied into an owned key only when it is
// new.
template <class M, class V>
void Put(M& map, std::string_view name, V v) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), std::move(v));
  else
    it->second = std::move(v);
}

template <class F>
void ForEachEntry(const Json& j, const char* section, F read) {
  if (!j.is_object())
    throw LoadError(std::string("field \"") + section + "\": expected an object, got " + JsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    try {
      read(it.key(), *it);
    } catch (const LoadError& e) {
      throw LoadError(std::string("field \"") + section + "\": property \"" + it.key() + "\": " + e.what());
    }
  }
}

}  // namespace

// The kinds are separate maps, so one name may be set in several of them at once.
bool Material::HasProperty(std::string_view n) const {
  return colors_.count(n) || floats_.count(n) || vectors_.count(n) || textures_.count(n);
}

Color Material::GetColor(std::string_view n) const { return Lookup(colors_, n, Color{0, 0, 0, 0}); }
void Material::SetColor(std::string_view n, Color c) { Put(colors_, n, c); }
float Material::GetFloat(std::string_view n) const { return Lookup(floats_, n, 0.0f); }
void Material::SetFloat(std::string_view n, float f) { Put(floats_, n, f); }
Vector4 Material::GetVector(std::string_view n) const { return Lookup(vectors_, n, Vector4{}); }
void Material::SetVector(std::string_view n, Vector4 v) { Put(vectors_, n, v); }

const std::string& Material::GetTexture(std::string_view n) const {
  // The getter returns a reference, so its fallback must outlive the call; a local string would
  // dangle.
  static const std::string none;
  auto it = textures_.find(n);
  return it == textures_.end() ? none : it->second;
}
void Material::SetTexture(std::string_view n, std::string p) { Put(textures_, n, std::move(p)); }

std::shared_ptr<Material> Material::LoadFromResources(Resources& r, const std::string& path) {
  auto file = r.ResolveOrThrow(path, {".json"});
  const std::string shown = path + ".json";
  Json j = ParseJson(r.ReadFileOrThrow(file), shown, MAX_JSON_DEPTH, RepeatedKeys::Refuse);
  auto m = std::make_shared<Material>();
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path becomes the name;
  // "a/b/Red" gives "Red".
  m->name_ = path.substr(path.rfind('/') + 1);
  try {
    if (!j.is_object()) throw LoadError("a material is a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = *it;
      if (key == "shader") {
        if (!v.is_string()) throw LoadError(std::string("field \"shader\": expected a string, got ") + JsonTypeName(v));
        m->shader_ = v.get<std::string>();
      } else if (key == "colors") {
        ForEachEntry(v, "colors", [&](const std::string& n, const Json& e) { m->SetColor(n, detail::ReadColor(e)); });
      } else if (key == "floats") {
        ForEachEntry(v, "floats", [&](const std::string& n, const Json& e) { m->SetFloat(n, detail::ReadFloat(e)); });
      } else if (key == "vectors") {
        ForEachEntry(v, "vectors", [&](const std::string& n, const Json& e) {
          float f[4];
          detail::ReadFloats(e, f, 4, "[x, y, z, w]");
          m->SetVector(n, {f[0], f[1], f[2], f[3]});
        });
      } else if (key == "textures") {
        ForEachEntry(v, "textures", [&](const std::string& n, const Json& e) {
          if (!e.is_string()) throw LoadError(std::string("expected a resource path, got ") + JsonTypeName(e));
          std::string p = e.get<std::string>();
          // The texture is not loaded here; the material keeps just its path.
          if (std::string err = Resources::CheckPath(p); !err.empty()) throw LoadError("\"" + p + "\": " + err);
          m->SetTexture(n, std::move(p));
        });
      } else {
        throw LoadError("unknown key \"" + Echo(key) + "\"");
      }
    }
  } catch (const LoadError& e) {
    // A bad float then reads like: a/Red.json: field "floats": property "_ShnIntense": and the
    // cause.
    throw LoadError(shown + ": " + e.what());
  }
  return m;
}

}  // namespace engine
