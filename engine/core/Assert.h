#pragma once
#include <functional>
#include <string_view>

namespace engine {

/// Programmer errors (a call that can never be right) go through this hook. The default logs the
/// message as an exception and aborts; tests replace it to observe the failure.
using AssertHook = std::function<void(std::string_view message)>;
void SetAssertHook(AssertHook hook);
void AssertFailed(std::string_view message);

}  // namespace engine
