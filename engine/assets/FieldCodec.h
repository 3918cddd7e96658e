#pragma once
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

class Engine;

/// Where a field is being read from; resolves object paths inside the tree being built.
struct ReadContext {
  std::string file;                     // resource path of the template or scene
  Transform* root = nullptr;            // template root; paths are relative to it
  std::vector<Transform*> scene_roots;  // scenes: a path starts with a root's name
  Engine* engine = nullptr;

  /// The transform at `path` ("" or "." = the root), or a LoadError naming the path.
  Transform* Resolve(const std::string& path) const;
};

/// Maps objects of a cloned tree to their copies, so references into the tree follow the copy.
struct CloneContext {
  std::unordered_map<const Object*, Object*> map;
  template <class T>
  T* Remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(p);
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

namespace detail {
/// A number that is finite and within float's range (1e39 is refused, not read as infinity).
float ReadFloat(const Json& j);
void ReadFloats(const Json& j, float* out, std::size_t n, const char* what);
Color ReadColor(const Json& j);
}  // namespace detail

/// Reading and copying one serialised field type. Specialise for new value types; the primary
/// template covers arithmetic types and enumerations.
template <class V, class = void>
struct FieldCodec {
  static void Read(const Json& j, V& v, ReadContext&) {
    if constexpr (std::is_same_v<V, bool>) {
      if (!j.is_boolean()) throw LoadError(std::string("expected a boolean, got ") + JsonTypeName(j));
      v = j.get<bool>();
    } else if constexpr (std::is_enum_v<V>) {
      if (!j.is_number_integer()) throw LoadError(std::string("expected an integer, got ") + JsonTypeName(j));
      if (j.is_number_unsigned() &&
          j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        throw LoadError("integer out of range: " + j.dump());
      v = static_cast<V>(j.get<long long>());
    } else if constexpr (std::is_integral_v<V>) {
      if (!j.is_number_integer()) throw LoadError(std::string("expected an integer, got ") + JsonTypeName(j));
      // Beyond long long's range the value must not wrap round to a negative one in the message.
      if (j.is_number_unsigned() &&
          j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        throw LoadError("integer out of range: " + j.dump());
      long long x = j.get<long long>();
      if (x < static_cast<long long>(std::numeric_limits<V>::min()) ||
          (x > 0 &&
           static_cast<unsigned long long>(x) > static_cast<unsigned long long>(std::numeric_limits<V>::max())))
        throw LoadError("integer out of range: " + std::to_string(x));
      v = static_cast<V>(x);
    } else if constexpr (std::is_floating_point_v<V>) {
      if constexpr (std::is_same_v<V, float>) {
        v = detail::ReadFloat(j);
      } else {
        // JSON text cannot hold a non-finite double: the parser refuses 1e999.
        if (!j.is_number()) throw LoadError(std::string("expected a number, got ") + JsonTypeName(j));
        v = j.get<V>();
      }
    } else {
      static_assert(sizeof(V) == 0, "no FieldCodec for this field type");
    }
  }
  static void Copy(const V& s, V& d, const CloneContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext&) {
    if (!j.is_string()) throw LoadError(std::string("expected a string, got ") + JsonTypeName(j));
    v = j.get_ref<const std::string&>();
  }
  static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
};

#define ENGINE_FLOAT_CODEC(Type, N, ...)                                     \
  template <>                                                                \
  struct FieldCodec<Type> {                                                  \
    static void Read(const Json& j, Type& v, ReadContext&) {                 \
      float f[N];                                                            \
      detail::ReadFloats(j, f, N, "an array of " #N " numbers");             \
      v = Type{__VA_ARGS__};                                                 \
    }                                                                        \
    static void Copy(const Type& s, Type& d, const CloneContext&) { d = s; } \
  };
ENGINE_FLOAT_CODEC(Vector2, 2, f[0], f[1])
ENGINE_FLOAT_CODEC(Vector3, 3, f[0], f[1], f[2])
ENGINE_FLOAT_CODEC(Vector4, 4, f[0], f[1], f[2], f[3])
ENGINE_FLOAT_CODEC(Rect, 4, f[0], f[1], f[2], f[3])
#undef ENGINE_FLOAT_CODEC

/// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<Quaternion> {
  static void Read(const Json& j, Quaternion& v, ReadContext&) {
    float f[3];
    detail::ReadFloats(j, f, 3, "Euler angles [x, y, z]");
    v = Quaternion::Euler(f[0], f[1], f[2]);
  }
  static void Copy(const Quaternion& s, Quaternion& d, const CloneContext&) { d = s; }
};

/// Colours are [r, g, b], [r, g, b, a] in [0, 1], or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, ReadContext&) { v = detail::ReadColor(j); }
  static void Copy(const Color& s, Color& d, const CloneContext&) { d = s; }
};

/// References to objects and components in the same tree, written as a path from the root
/// ("" for the root itself) or null.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) throw LoadError(std::string("expected an object path or null, got ") + JsonTypeName(j));
    const std::string& path = j.get_ref<const std::string&>();
    Transform* t = ctx.Resolve(path);
    if constexpr (std::is_same_v<T, GameObject>) {
      v = t->game_object();
    } else if constexpr (std::is_same_v<T, Transform>) {
      v = t;
    } else {
      T* c = t->game_object()->template GetComponent<T>();
      if (!c) throw LoadError("object \"" + path + "\" has no component of the referenced type");
      v = c;
    }
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) { d = ctx.Remap(s.get()); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& v, ReadContext& ctx) {
    if (!j.is_array()) throw LoadError(std::string("expected an array, got ") + JsonTypeName(j));
    std::vector<V> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<V>::Read(j[i], out[i], ctx);
      } catch (const LoadError& e) {
        throw LoadError("element " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void Copy(const std::vector<V>& s, std::vector<V>& d, const CloneContext& ctx) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldCodec<V>::Copy(s[i], d[i], ctx);
  }
};

/// Assets referenced by resource path: any type A with
/// `static std::shared_ptr<A> LoadFromResources(Resources&, const std::string& path)` (throwing LoadError).
template <class A>
struct FieldCodec<std::shared_ptr<const A>> {
  static void Read(const Json& j, std::shared_ptr<const A>& v, ReadContext& ctx);
  static void Copy(const std::shared_ptr<const A>& s, std::shared_ptr<const A>& d, const CloneContext&) { d = s; }
};

}  // namespace engine
