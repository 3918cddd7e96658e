#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "sdk/EventStream.h"

namespace engine {
class Engine;
}

namespace sdk {

/// How much disk an appended event log may take.
struct JsonLinesLimits {
  /// Size at which the file is rotated: "<file>" becomes "<file>.1", older ones move up.
  std::uint64_t max_bytes = 4u << 20;
  /// Rotated files kept beside the current one ("<file>.1" … "<file>.<keep>").
  int keep = 2;
  /// Free space the log never writes into: what is left for the preferences and the rest.
  std::uint64_t reserve_bytes = 1u << 20;
  /// A line longer than this has its texts shortened (each to at most 1 KiB).
  std::size_t max_line_bytes = 16u << 10;
};

/// Writes events as JSON lines, one line per event. A line is never torn: a file line leaves in
/// one write(), and a short write is cut off again; a torn last line left by an earlier crash is
/// removed when the file is opened. A file is capped (rotated at a set size, a few old files
/// kept) and never written while its disk has less than a reserve free; writing resumes once
/// there is room. Standard output is written as is. After a write fails for another reason than
/// a full disk, the writer reports it once in the log and stops writing.
class JsonLinesWriter {
 public:
  /// Writes to a stream it does not own (standard output).
  explicit JsonLinesWriter(std::FILE* out, std::string name = "standard output");
  /// Opens `path` for appending, creating the file and its folder. Null, with `error` naming the
  /// file and the reason, when it cannot be opened.
  static std::unique_ptr<JsonLinesWriter> OpenForAppend(const std::filesystem::path& path, std::string& error,
                                                        JsonLinesLimits limits = {});
  ~JsonLinesWriter();
  JsonLinesWriter(const JsonLinesWriter&) = delete;
  JsonLinesWriter& operator=(const JsonLinesWriter&) = delete;

  void Write(const StreamEvent& event);
  bool failed() const { return failed_; }
  /// Lines left out because the disk was (nearly) full.
  std::uint64_t skipped() const { return skipped_; }

  /// The free bytes of the disk under the file descriptor, or -1 when unknown (then only a failed
  /// write shows that the disk is full). Tests that stage a full disk replace it.
  std::function<long long(int fd)> free_bytes = SystemFreeBytes;
  static long long SystemFreeBytes(int fd);

 private:
  JsonLinesWriter(int fd, std::filesystem::path path, JsonLinesLimits limits);
  void WriteFileLine(const std::string& line);
  bool Rotate();

  std::FILE* out_ = nullptr;
  int fd_ = -1;
  std::filesystem::path path_;
  std::string name_;
  JsonLinesLimits limits_;
  std::uint64_t size_ = 0;
  std::uint64_t skipped_ = 0;
  bool low_space_ = false;
  bool failed_ = false;
  bool rotation_blocked_ = false;  // a rotation step failed: the log is kept and grows
};

/// What a run does with its event stream.
struct EventStreamOptions {
  /// Print every event as one JSON line on standard output (`--events`).
  bool print_stdout = false;
  /// Append every event to this file (the data directory's events.jsonl); empty: no file.
  std::filesystem::path jsonl_path;
  /// The cap, rotation and free-space reserve of that file.
  JsonLinesLimits jsonl_limits;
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
