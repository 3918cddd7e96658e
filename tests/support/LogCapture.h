#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace testing_support {

/// Records every log line of an engine while alive.
class LogCapture {
 public:
  struct Entry {
    engine::LogLevel level;
    std::string text;
  };
  explicit LogCapture(engine::Engine& e);
  ~LogCapture();
  const std::vector<Entry>& entries() const { return entries_; }
  /// Whether a line of `level` contains `fragment`.
  bool Contains(engine::LogLevel level, const std::string& fragment) const;
  int Count(engine::LogLevel level) const;
  void Clear() { entries_.clear(); }
  std::string Dump() const;

 private:
  engine::Engine& engine_;
  int id_;
  std::vector<Entry> entries_;
};

}  // namespace testing_support
