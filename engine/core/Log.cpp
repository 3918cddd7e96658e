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
  if (text.size() > kMaxText) {
    std::size_t cut = kMaxText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    s = std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
  } else {
    s = std::string(text);
  }
  Engine* e = Engine::Current();
  if (e && !e->log_sinks().empty()) {
    e->log_sinks().Deliver(level, s);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), s.c_str());
}

int LogSinks::Add(Log::Sink sink) {
  sinks_.push_back({next_id_, std::move(sink)});
  return next_id_++;
}

void LogSinks::Remove(int id) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
    if (it->id == id) {
      sinks_.erase(it);
      return;
    }
}

void LogSinks::Deliver(LogLevel level, const std::string& text) {
  const std::size_t n = sinks_.size();
  for (std::size_t i = 0; i < n && i < sinks_.size(); ++i) {
    auto sink = sinks_[i].sink;  // a sink may remove itself while running
    sink(level, text);
  }
}

}  // namespace engine
