#pragma once

namespace engine {
class TypeRegistry;
}

namespace fuzzing {

/// Registers the game's component types (and the SDK stand-ins'), so templates and scenes that use
/// them build; does nothing when the fuzz harnesses are built without the game.
void RegisterGameTypes(engine::TypeRegistry& registry);

}  // namespace fuzzing
