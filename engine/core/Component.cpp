/*
 * Forwards a component's queries to its GameObject; without one transform() returns null, while
 * the other three must not be called.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Component::transform() const { return game_object_ ? game_object_->transform() : nullptr; }
const std::string& Component::tag() const { return game_object_->tag(); }
bool Component::CompareTag(const std::string& t) const { return game_object_->CompareTag(t); }
const std::string& Component::name() const { return game_object_->name(); }

}  // namespace engine
