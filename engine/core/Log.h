#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

/// Text of a level as the event stream and the console print it: "info", "warning", "error", "exception".
const char* LogLevelName(LogLevel level);

/// The engine's log. Messages go to every sink of the current engine in the order they were added;
/// with no engine running they go to standard error. A message longer than MAX_TEXT bytes is cut
/// there (at a character boundary) and says how much was left out.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;
  static constexpr std::size_t MAX_TEXT = 16 * 1024;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
};

/// The log sinks of an Engine, in the order they were added: an `Event`, with its rule for changes
/// during a delivery (a sink added while a message is being delivered starts with the next
/// message; one removed is not called again).
using LogSinks = Event<LogLevel, const std::string&>;

}  // namespace engine
