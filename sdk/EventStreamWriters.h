#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "sdk/EventStream.h"

namespace engine {
class Engine;
}

namespace sdk {

/// Writes events as JSON lines, one line per event, flushed at once: a crash loses at most the
/// line being written, and a file shared by runs gets whole lines (each line leaves in one write
/// unless it is longer than the buffer). After the first failed write the writer reports the
/// failure once in the log and stops writing.
class JsonLinesWriter {
 public:
  /// Writes to a stream it does not own (standard output).
  explicit JsonLinesWriter(std::FILE* out, std::string name = "standard output");
  /// Opens `path` for appending, creating the file and its folder. Null, with `error` naming the
  /// file and the reason, when it cannot be opened.
  static std::unique_ptr<JsonLinesWriter> OpenForAppend(const std::filesystem::path& path, std::string& error);
  ~JsonLinesWriter();
  JsonLinesWriter(const JsonLinesWriter&) = delete;
  JsonLinesWriter& operator=(const JsonLinesWriter&) = delete;

  void Write(const StreamEvent& event);
  bool failed() const { return failed_; }

 private:
  JsonLinesWriter(std::FILE* out, std::string name, bool owned);
  std::FILE* out_;
  std::string name_;
  bool owned_;
  bool failed_ = false;
};

/// What a run does with its event stream.
struct EventStreamOptions {
  /// Print every event as one JSON line on standard output (`--events`).
  bool print_stdout = false;
  /// Append every event to this file (the data directory's events.jsonl); empty: no file.
  std::filesystem::path jsonl_path;
  /// The engine prints log lines on standard error only while no log sink is installed; this
  /// keeps them there once the stream's log sink is. Turn it off when the caller prints the log.
  bool keep_log_on_stderr = true;
};

/// Connects `engine`'s log and its quit and open-URL requests to its event stream and adds the
/// chosen writers. Call once, right after the engine is built and before the first scene loads,
/// so every line of the run is carried. A file that cannot be opened is reported in the log; the
/// run goes on without it. The writers live as long as the engine's stream.
void AttachEventStream(engine::Engine& engine, const EventStreamOptions& options);

}  // namespace sdk
