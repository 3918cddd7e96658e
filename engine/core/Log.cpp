#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Engine.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "info";
}

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }
void Log::Exception(std::string_view t) { Write(LogLevel::Exception, t); }

void Log::Write(LogLevel level, std::string_view text) {
  std::string s(text);
  Engine* e = Engine::Current();
  if (e && !e->log_sinks().empty()) {
    e->log_sinks().Invoke(level, s);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), s.c_str());
}

}  // namespace engine
