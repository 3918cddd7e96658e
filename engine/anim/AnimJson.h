#pragma once
// Internal helpers for reading controller and clip files: every failure names the file and the
// field path ("layers[0].states[2].clip") before the reason.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"

namespace engine::anim_json {

/// Where a value sits in a file: the file name and the field path below its root.
struct Where {
  const std::string* file;
  std::string field;

  Where Key(std::string_view k) const { return {file, field.empty() ? std::string(k) : field + "." + std::string(k)}; }
  Where Index(std::size_t i) const { return {file, field + "[" + std::to_string(i) + "]"}; }
  [[noreturn]] void Fail(const std::string& reason) const {
    throw LoadError(*file + ": " + (field.empty() ? std::string() : field + ": ") + reason);
  }
};

/// Fails on any key of `obj` not in `allowed`; fails when `obj` is not an object.
void CheckObject(const Json& obj, const Where& w, std::initializer_list<std::string_view> allowed);
/// The array at `key` (absent: an empty array).
const Json& ArrayOrEmpty(const Json& obj, std::string_view key, const Where& w);
std::string RequiredString(const Json& obj, std::string_view key, const Where& w);
std::string OptionalString(const Json& obj, std::string_view key, const Where& w, std::string fallback);
float OptionalNumber(const Json& obj, std::string_view key, const Where& w, float fallback);
float RequiredNumber(const Json& obj, std::string_view key, const Where& w);
bool OptionalBool(const Json& obj, std::string_view key, const Where& w, bool fallback);

}  // namespace engine::anim_json
