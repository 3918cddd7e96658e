#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

namespace detail {
/// Logs the exception being handled, at exception level, as "<where>: <message>". Call it only
/// from inside a catch block.
void LogCaughtException(std::string_view where);
}  // namespace detail

/// The engine's one exception barrier, used wherever the engine calls code it does not own (a
/// behaviour's hooks, contact callbacks, message handlers, listeners): runs `f`; an exception
/// escaping it is logged at exception level as "<where>: <message>" ("<where>: unknown exception"
/// when it is not a std::exception) and goes no further. `where` is a text, or a function giving
/// one, called only when something escaped, so the normal path builds no string. Returns whether
/// `f` returned normally.
template <class Where, class F>
bool CatchAndLog(const Where& where, F&& f) {
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    if constexpr (std::is_invocable_v<const Where&>)
      detail::LogCaughtException(where());
    else
      detail::LogCaughtException(where);
    return false;
  }
}

/// The `where` of a component's hook in the log: "<hook> of <object name>".
std::string HookSite(const char* hook, const Component* component);

}  // namespace engine
