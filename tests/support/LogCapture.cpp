/*
 * Subscribes to an engine's log sinks and stores each line with its level, so tests can search or
 * count what was logged. The engine must outlive the capture, whose destructor removes the sink
 * through it.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture(engine::Engine& e) : engine_(e) {
  id_ = e.log_sinks().Add([this](engine::LogLevel l, const std::string& t) { entries_.push_back({l, t}); });
}

LogCapture::~LogCapture() { engine_.log_sinks().Remove(id_); }

// Matches the exact level and a case-sensitive substring.
bool LogCapture::Contains(engine::LogLevel level, const std::string& fragment) const {
  for (const auto& e : entries_)
    if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(engine::LogLevel level) const {
  int n = 0;
  // The comparison adds 1 or 0.
  for (const auto& e : entries_) n += e.level == level;
  return n;
}

std::string LogCapture::Dump() const {
  std::string s;
  for (const auto& e : entries_) s += std::string("[") + engine::LogLevelName(e.level) + "] " + e.text + "\n";
  return s;
}

}  // namespace testing_support
