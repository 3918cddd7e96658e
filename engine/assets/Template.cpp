/*
 * Builds templates from JSON: LoadFromResources finds and reads the file, then FromText parses it
 * and checks that the root is an object.
 */
#include "engine/assets/Template.h"

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"

namespace engine {

std::shared_ptr<Template> Template::FromText(std::string_view text, const std::string& path) {
  auto t = std::make_shared<Template>();
  t->path = path;
  t->root = ParseJson(text, path, MAX_JSON_DEPTH, RepeatedKeys::Refuse);
  if (!t->root.is_object()) throw LoadError(path + ": a template must be a JSON object");
  return t;
}

std::shared_ptr<Template> Template::LoadFromResources(Resources& r, const std::string& path) {
  auto file = r.ResolveOrThrow(path, {".json"});
  // The extension goes back on, so the template's path and its errors say "Prefabs/X.json" for
  // "Prefabs/X".
  return FromText(r.ReadFileOrThrow(file), path + ".json");
}

}  // namespace engine
