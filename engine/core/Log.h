#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

/// Text of a level as the event stream and the console print it: "info", "warning", "error", "exception".
const char* LogLevelName(LogLevel level);

/// The engine's log. Messages go to every sink of the current engine in the order they were added;
/// with no engine running they go to standard error. A message longer than kMaxText bytes is cut
/// there (at a character boundary) and says how much was left out.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;
  static constexpr std::size_t kMaxText = 16 * 1024;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
};

/// Ordered list of log sinks owned by an Engine. Sinks added while a message is being delivered
/// start with the next message.
class LogSinks {
 public:
  int Add(Log::Sink sink);
  void Remove(int id);
  void Deliver(LogLevel level, const std::string& text);
  bool empty() const { return sinks_.empty(); }

 private:
  struct Entry {
    int id;
    Log::Sink sink;
  };
  std::vector<Entry> sinks_;
  int next_id_ = 1;
};

}  // namespace engine
