/*
 * Turns a component type's description into closures kept in its TypeInfo, so that loading,
 * cloning and messages can work on a plain Component. Each closure casts its component to T
 * without a check, so it must only be given components that are a T. Fields are read and copied
 * through the FieldCodec of their value type; the codec at the end reads a field that refers to an
 * asset.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/MessageArg.h"
#include "engine/core/TypeInfo.h"

namespace engine {

/// Handed to a type's `static void Describe(TypeBuilder<T>&)`; each call describes one field or
/// message handler once, for loading, cloning and messages alike.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// A field stored in a member (of T or of one of its bases).
  template <class V, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& Field(const char* name, V B::*member) {
    // Fields are appended in the order of the calls, so describing a name twice leaves two
    // entries. The closures hold only the member pointer; the component comes with each call.
    info_.fields_.push_back(FieldInfo{name,
                                      [member](Component& c, const Json& j, ReadContext& ctx) {
                                        FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
                                      },
                                      [member](const Component& s, Component& d, const CloneContext& ctx) {
                                        FieldCodec<V>::Copy(static_cast<const T&>(s).*member,
                                                            static_cast<T&>(d).*member, ctx);
                                      }});
    return *this;
  }
  /// A field reached through a getter and a setter.
  template <class V>
  TypeBuilder& Property(const char* name, V (T::*get)() const, void (T::*set)(V)) {
    info_.fields_.push_back(FieldInfo{name,
                                      [set](Component& c, const Json& j, ReadContext& ctx) {
                                        // The codec needs an object to write into, so it fills a
                                        // temporary and the setter runs afterwards. If Read
                                        // throws, the setter is not called and the component keeps
                                        // its old value.
                                        V v{};
                                        FieldCodec<V>::Read(j, v, ctx);
                                        (static_cast<T&>(c).*set)(std::move(v));
                                      },
                                      [get, set](const Component& s, Component& d, const CloneContext& ctx) {
                                        // The copy is made into a fresh V, not over the target's
                                        // present value, and reaches the target through its
                                        // setter.
                                        V v{};
                                        FieldCodec<V>::Copy((static_cast<const T&>(s).*get)(), v, ctx);
                                        (static_cast<T&>(d).*set)(std::move(v));
                                      }});
    return *this;
  }
  TypeBuilder& Message(const char* name, void (T::*fn)()) {
    // Handlers are stored by name alone: a second one of the same name replaces the first, even if
    // it takes another argument type.
    info_.messages_[name] = [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); };
    return *this;
  }
  TypeBuilder& Message(const char* name, void (T::*fn)(int)) {
    // An argument of another type does not stop the call and is not converted: a float 2.5 sent to
    // an int handler arrives as 0.
    info_.messages_[name] = [fn](Component& c, const MessageArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
    };
    return *this;
  }
  TypeBuilder& Message(const char* name, void (T::*fn)(float)) {
    info_.messages_[name] = [fn](Component& c, const MessageArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    };
    return *this;
  }
  TypeBuilder& Message(const char* name, void (T::*fn)(const std::string&)) {
    info_.messages_[name] = [fn](Component& c, const MessageArg& a) {
      // Static, so the reference given to the handler refers to a string that outlives the call.
      static const std::string NO_TEXT;
      (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : NO_TEXT);
    };
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

/// Registers the engine's own component types (Behaviour's "enabled" field and the like).
void RegisterCoreTypes(TypeRegistry& registry);

template <class A>
void FieldCodec<std::shared_ptr<const A>, void>::Read(const Json& j, std::shared_ptr<const A>& v, ReadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) throw LoadError(std::string("expected a resource path or null, got ") + JsonTypeName(j));
  (void)ctx;
  // LoadOrThrow, not Load: a missing or bad asset fails the whole read instead of leaving a null
  // that looks intended. Fields naming the same path share one cached asset.
  v = CurrentResources().template LoadOrThrow<A>(j.get_ref<const std::string&>());
}

}  // namespace engine
