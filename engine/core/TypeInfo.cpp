/*
 * Looks up component types, fields and message handlers, answering null for unknown names; the
 * registry owns each TypeInfo and its two maps only point to them.
 */
#include "engine/core/TypeInfo.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const MessageHandler* TypeInfo::FindMessage(std::string_view name) const {
  auto it = messages_.find(std::string(name));
  return it == messages_.end() ? nullptr : &it->second;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  TypeInfo* raw = info.get();
  by_name_[raw->name_] = raw;
  // Registering a name or type again redirects the lookup, while the older TypeInfo stays in
  // types_, so pointers to it remain valid.
  by_type_.insert_or_assign(raw->type_, raw);
  types_.push_back(std::move(info));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

}  // namespace engine
