#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/MessageArg.h"

namespace engine {

using Json = nlohmann::json;
struct ReadContext;
struct CloneContext;
template <class T>
class TypeBuilder;

/// One serialised field of a component type: how to read it from JSON and how to copy it to a clone.
struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, ReadContext&)> read;
  std::function<void(const Component&, Component&, const CloneContext&)> copy;
};

using MessageHandler = std::function<void(Component&, const MessageArg&)>;

/// The registered description of a component type: its name, factory, fields and message handlers.
class TypeInfo {
 public:
  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const FieldInfo* FindField(std::string_view name) const;
  const MessageHandler* FindMessage(std::string_view name) const;
  bool creatable() const { return static_cast<bool>(create_); }
  /// A new component of this type with default field values (null for abstract types).
  std::unique_ptr<Component> Create() const { return create_ ? create_() : nullptr; }
  unsigned hooks() const { return hooks_; }
  std::type_index type() const { return type_; }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;
  explicit TypeInfo(std::type_index t) : type_(t) {}
  std::string name_;
  const TypeInfo* base_ = nullptr;
  std::vector<FieldInfo> fields_;
  std::unordered_map<std::string, MessageHandler> messages_;
  std::function<std::unique_ptr<Component>()> create_;
  unsigned hooks_ = 0;
  std::type_index type_;
};

/// The component types an engine knows by name. Types are registered explicitly at start-up
/// (engine types by the engine, game types by the game's registration call). The object model
/// looks types and message handlers up here; describing a type's fields reads and copies them
/// through the codecs of engine/assets, so a registration includes engine/assets/TypeRegistry.h,
/// which defines TypeBuilder.
class TypeRegistry {
 public:
  /// Registers T under `name`; `Base` (already registered) contributes its fields and messages.
  /// Calls `T::Describe(TypeBuilder<T>&)` when T has one.
  template <class T, class Base = void>
  TypeInfo& Register(std::string name) {
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(std::type_index(typeid(T))));
    info->name_ = name;
    if constexpr (!std::is_void_v<Base>) {
      const TypeInfo* b = Find(std::type_index(typeid(Base)));
      if (b) {
        info->base_ = b;
        info->fields_ = b->fields_;
        info->messages_ = b->messages_;
      }
    } else if constexpr (std::is_base_of_v<Behaviour, T>) {
      info->base_ = Find(std::type_index(typeid(Behaviour)));
      if (info->base_) info->fields_ = info->base_->fields_;
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->create_ = [] {
        auto c = std::unique_ptr<Component>(new T());
        c->exact_type_ = &TYPE_KEY<T>;
        return c;
      };
    }
    info->hooks_ = DetectHooks<T>();
    TypeBuilder<T> b(*info);
    if constexpr (requires { T::Describe(b); }) T::Describe(b);
    TypeInfo& ref = *info;
    Add(std::move(info));
    return ref;
  }
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;

 private:
  void Add(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  // Looked up by a view of the name, without a copy: a stage's build finds thousands of types.
  struct NameHash {
    using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard library's name
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> by_name_;
  std::unordered_map<std::type_index, TypeInfo*, TypeIndexHash> by_type_;
};

}  // namespace engine
