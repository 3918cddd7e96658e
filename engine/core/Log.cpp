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
  // A text from outside data (a stage name of 50 MB, say) would be copied into every sink: the
  // terminal, the event log. Its start says what happened.
  std::string s;
  if (text.size() > MAX_TEXT) {
    std::size_t cut = MAX_TEXT;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    s = std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
  } else {
    s = std::string(text);
  }
  Engine* e = Engine::Current();
  if (e && !e->log_sinks().empty()) {
    e->log_sinks().Invoke(level, s);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), s.c_str());
}

}  // namespace engine
