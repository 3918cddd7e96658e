/*
 * Turns the exception being handled into one log line by rethrowing it into typed catches, and
 * builds the text naming a component's hook and object.
 */
#include "engine/core/ExceptionBarrier.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
void LogCaughtException(std::string_view where) {
  try {
    // Outside a catch block this bare throw would call std::terminate.
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string(where) + ": " + e.what());
  } catch (...) {
    Log::Exception(std::string(where) + ": unknown exception");
  }
}
}  // namespace detail

std::string HookSite(const char* hook, const Component* component) {
  const GameObject* go = component ? component->game_object() : nullptr;
  return std::string(hook) + " of " + (go ? go->name() : std::string("(no object)"));
}

}  // namespace engine
