#pragma once

namespace engine {
class TypeRegistry;
}

namespace sdk {

/// Registers the component types of every SDK stand-in (their on-screen views and pumps).
void RegisterTypes(engine::TypeRegistry& registry);

}  // namespace sdk
