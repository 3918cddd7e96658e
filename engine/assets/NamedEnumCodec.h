#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/assets/FieldCodec.h"

namespace engine::detail {

/// Reads an enumeration written either by name ("Horizontal") or by its integer value; anything
/// else is a LoadError listing the accepted names.
template <class E>
E ReadNamedEnum(const Json& j, std::initializer_list<std::pair<const char*, E>> names) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    for (const auto& [n, v] : names)
      if (s == n) return v;
  } else if (j.is_number_integer()) {
    long long i = j.get<long long>();
    for (const auto& [n, v] : names)
      if (static_cast<long long>(v) == i) return v;
  }
  std::string list;
  for (const auto& [n, v] : names) list += (list.empty() ? "" : ", ") + std::string("\"") + n + "\"";
  throw LoadError("expected one of " + list + ", got " +
                  (j.is_string() || j.is_number() ? j.dump() : std::string(JsonTypeName(j))));
}

}  // namespace engine::detail

/// Declares the FieldCodec of an enumeration read by ReadNamedEnum with the given table.
#define ENGINE_NAMED_ENUM_CODEC(Enum, ...)                                   \
  template <>                                                                \
  struct FieldCodec<Enum> {                                                  \
    static void Read(const Json& j, Enum& v, ReadContext&) {                 \
      v = ::engine::detail::ReadNamedEnum<Enum>(j, {__VA_ARGS__});           \
    }                                                                        \
    static void Copy(const Enum& s, Enum& d, const CloneContext&) { d = s; } \
  };
