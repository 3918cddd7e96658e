/*
 * Reads fields out of parsed JSON objects and turns a missing or mistyped value into a LoadError
 * that names its place. Where::Fail does not return, so the code after a check can use the value
 * without an else. The optional readers fall back on an absent key alone: a key that is present
 * with the wrong type, null included, is an error.
 */
#include "engine/anim/AnimJson.h"

#include <cmath>
#include <limits>

namespace engine::anim_json {

void CheckObject(const Json& obj, const Where& w, std::initializer_list<std::string_view> allowed) {
  if (!obj.is_object()) w.Fail(std::string("expected an object, got ") + JsonTypeName(obj));
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (std::string_view a : allowed) ok = ok || it.key() == a;
    if (!ok) w.Fail("unknown key \"" + Echo(it.key()) + "\"");
  }
}

const Json& ArrayOrEmpty(const Json& obj, std::string_view key, const Where& w) {
  // Static, so that the reference returned for an absent key outlives the call. For a present key
  // the reference points into `obj`, which the caller must keep alive.
  static const Json empty = Json::array();
  auto it = obj.find(key);
  if (it == obj.end()) return empty;
  if (!it->is_array()) w.Key(key).Fail(std::string("expected an array, got ") + JsonTypeName(*it));
  return *it;
}

std::string RequiredString(const Json& obj, std::string_view key, const Where& w) {
  auto it = obj.find(key);
  if (it == obj.end()) w.Key(key).Fail("missing");
  if (!it->is_string()) w.Key(key).Fail(std::string("expected a string, got ") + JsonTypeName(*it));
  return it->get<std::string>();
}

std::string OptionalString(const Json& obj, std::string_view key, const Where& w, std::string fallback) {
  if (obj.find(key) == obj.end()) return fallback;
  return RequiredString(obj, key, w);
}

float RequiredNumber(const Json& obj, std::string_view key, const Where& w) {
  auto it = obj.find(key);
  if (it == obj.end()) w.Key(key).Fail("missing");
  if (!it->is_number()) w.Key(key).Fail(std::string("expected a number, got ") + JsonTypeName(*it));
  const double d = it->get<double>();
  // Tested as a double, before the narrowing: 1e39 is finite here but lies outside float's range,
  // where the cast has no defined result.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    w.Key(key).Fail("not a finite number");
  const float f = static_cast<float>(d);
  return f;
}

float OptionalNumber(const Json& obj, std::string_view key, const Where& w, float fallback) {
  if (obj.find(key) == obj.end()) return fallback;
  return RequiredNumber(obj, key, w);
}

bool OptionalBool(const Json& obj, std::string_view key, const Where& w, bool fallback) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) w.Key(key).Fail(std::string("expected a boolean, got ") + JsonTypeName(*it));
  return it->get<bool>();
}

}  // namespace engine::anim_json
