/*
 * Writes events as JSON lines, either to a C stream or to an append-only file that is repaired on
 * opening, rotated by size and held back when the disk is nearly full. AttachEventStream connects
 * the engine's sources to the stream and subscribes the writers. A writer's own log messages can
 * come back to it as events, so its state must be up to date before it logs. For files, size_ is
 * the end of the last whole line, and both rotation and the removal of partial writes depend on
 * it.
 */
#include "sdk/EventStreamWriters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Engine.h"

namespace sdk {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxText = 1024;

/// `j` with every string longer than kMaxText cut at a character boundary and marked.
engine::Json Shortened(const engine::Json& j) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() <= kMaxText) return j;
    // The string is longer than kMaxText, so s[cut] exists. Stepping back over UTF-8 continuation
    // bytes keeps a character whole: if a three-byte one starts at 1023, the cut moves from 1024
    // to 1023.
    std::size_t cut = kMaxText;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + "... (" + std::to_string(s.size() - cut) + " more bytes)";
  }
  if (j.is_object()) {
    engine::Json out = engine::Json::object();
    // Only values are shortened; keys keep their full length.
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = Shortened(it.value());
    return out;
  }
  if (j.is_array()) {
    engine::Json out = engine::Json::array();
    for (const auto& e : j) out.push_back(Shortened(e));
    return out;
  }
  return j;
}

/// Cuts a torn last line (no newline at its end) off the file; returns the bytes removed.
std::uint64_t CutTornTail(int fd, std::uint64_t size) {
  // Searches backwards in blocks for the last newline. With 5000 bytes and that newline at offset
  // 4899, the file is cut to 4900 and 100 is returned. A failed read or truncate returns 0, as if
  // nothing was torn.
  if (size == 0) return 0;
  char buf[4096];
  std::uint64_t end = size;
  while (end > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, end));
    if (::pread(fd, buf, n, static_cast<off_t>(end - n)) != static_cast<ssize_t>(n)) return 0;
    for (std::size_t i = n; i > 0; --i)
      if (buf[i - 1] == '\n') {
        const std::uint64_t keep = end - n + i;
        if (keep == size) return 0;
        return ::ftruncate(fd, static_cast<off_t>(keep)) == 0 ? size - keep : 0;
      }
    end -= n;
  }
  // No newline anywhere means the whole file is one unfinished line, so it is emptied.
  return ::ftruncate(fd, 0) == 0 ? size : 0;
}
}  // namespace

JsonLinesWriter::JsonLinesWriter(std::FILE* out, std::string name) : out_(out), name_(std::move(name)) {}

JsonLinesWriter::JsonLinesWriter(int fd, fs::path path, JsonLinesLimits limits)
    : fd_(fd), path_(std::move(path)), name_(path_.string()), limits_(limits) {}

std::unique_ptr<JsonLinesWriter> JsonLinesWriter::OpenForAppend(const fs::path& path, std::string& error,
                                                                JsonLinesLimits limits) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // A symbolic link is not followed (the log would cut and append to whatever file it names), and
  // what is not a regular file is refused; a FIFO must not block the open.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    // Saved at once, because the lstat below may overwrite errno.
    const int err = errno;
    struct stat link {};
    if (err == ELOOP || (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)))
      error = "event log " + path.string() + ": is a symbolic link, not a regular file; no events are written there";
    else
      error = "event log " + path.string() + ": cannot open for appending: " + std::strerror(err);
    return nullptr;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the answer is about the very file that will be
  // written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "event log " + path.string() + ": not a regular file; no events are written there";
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::unique_ptr<JsonLinesWriter> w(new JsonLinesWriter(fd, path, limits));
  w->size_ = static_cast<std::uint64_t>(st.st_size);
  if (std::uint64_t cut = CutTornTail(fd, w->size_); cut > 0) {
    w->size_ -= cut;
    engine::Log::Warning("event log " + path.string() + ": a torn last line of " + std::to_string(cut) +
                         " bytes left by an earlier run was removed");
  }
  return w;
}

JsonLinesWriter::~JsonLinesWriter() {
  // Only the descriptor belongs to the writer; a stream passed in as out stays open.
  if (fd_ >= 0) ::close(fd_);
}

void JsonLinesWriter::Write(const StreamEvent& event) {
  // Nothing in the write path clears failed_, so a writer that has failed stays silent.
  if (failed_) return;
  std::string line = event.ToJsonLine();
  // Only file lines are shortened, and only on a copy; a C stream gets the event in full.
  if (fd_ >= 0 && line.size() > limits_.max_line_bytes) {
    StreamEvent shorter = event;
    shorter.source = Shortened(engine::Json(event.source)).get<std::string>();
    shorter.name = Shortened(engine::Json(event.name)).get<std::string>();
    shorter.params = Shortened(event.params);
    line = shorter.ToJsonLine();
  }
  line += '\n';
  if (fd_ >= 0) {
    WriteFileLine(line);
    return;
  }
  if (!out_) return;
  // Flushing after every line makes it visible at once and brings a write error to light with the
  // event that caused it.
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
    // Set before logging: the log line comes back here through the stream.
    failed_ = true;
    engine::Log::Error("event log " + name_ + ": write failed (" + std::strerror(errno) +
                       "); no further events are written there");
  }
}

// Counts the blocks open to unprivileged processes, in units of the fragment size. It returns -1
// when the system gives no answer.
long long JsonLinesWriter::SystemFreeBytes(int fd) {
  struct statvfs vfs {};
  if (::fstatvfs(fd, &vfs) != 0) return -1;
  return static_cast<long long>(vfs.f_bavail) * static_cast<long long>(vfs.f_frsize);
}

// Returns true when writing may go on, which includes a blocked rotation, and false when there is
// no usable log. With keep at 3, ".3" is removed, ".2" becomes ".3", ".1" becomes ".2" and the log
// becomes ".1".
bool JsonLinesWriter::Rotate() {
  if (rotation_blocked_) return true;
  // The older files move up one place, oldest first, and the log becomes ".1". When a step cannot
  // be taken (a directory in the way, no permission), the log is kept and grows past its limit:
  // truncating it without having moved it aside would lose what it holds.
  const std::string base = path_.string();
  auto blocked = [&](const std::string& what, const std::error_code& why) {
    // Set before logging, so that the warning, if it comes back here as an event, does not start
    // another rotation. It also stops a new attempt at every later line.
    rotation_blocked_ = true;
    engine::Log::Warning("event log " + name_ + ": cannot rotate (" + what + ": " + why.message() +
                         "); the log is kept and grows past its limit");
    return true;
  };
  std::error_code ec;
  // With no older files to keep, the log is emptied in place.
  if (limits_.keep < 1) {
    if (::ftruncate(fd_, 0) != 0) return false;
    size_ = 0;
    return true;
  }
  const std::string oldest = base + "." + std::to_string(limits_.keep);
  // symlink_status looks at a link itself, so a dangling link still counts as being in the way.
  if (fs::symlink_status(oldest, ec).type() != fs::file_type::not_found) {
    if (fs::is_directory(fs::symlink_status(oldest, ec)))
      return blocked("remove " + oldest, std::make_error_code(std::errc::is_a_directory));
    if (!fs::remove(oldest, ec) && ec) return blocked("remove " + oldest, ec);
  }
  // Going from the highest number down frees each target name before it is used; the other
  // direction would overwrite older files.
  for (int k = limits_.keep - 1; k >= 1; --k) {
    const std::string from = base + "." + std::to_string(k), to = base + "." + std::to_string(k + 1);
    if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
    fs::rename(from, to, ec);
    if (ec) return blocked("move " + from + " to " + to, ec);
  }
  fs::rename(path_, base + ".1", ec);
  if (ec) return blocked("move the log to " + base + ".1", ec);
  ::close(fd_);
  // The name was just moved away, so O_EXCL makes the open fail if something else has appeared
  // there instead of appending to it.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  size_ = 0;
  return fd_ >= 0;
}

void JsonLinesWriter::WriteFileLine(const std::string& line) {
  // An empty log takes a line of any length, since rotating would gain nothing. With a limit of
  // 1000 and 900 bytes written, a line of 100 still fits and one of 101 rotates first.
  if (size_ > 0 && size_ + line.size() > limits_.max_bytes && !Rotate()) {
    failed_ = true;
    engine::Log::Error("event log " + name_ + ": cannot start a new file after rotating (" + std::strerror(errno) +
                       "); no further events are written there");
    return;
  }
  // The reserve is kept for the preferences and whatever else needs the disk.
  const long long free_bytes_now = free_bytes(fd_);
  const bool room =
      free_bytes_now < 0 || static_cast<unsigned long long>(free_bytes_now) >= limits_.reserve_bytes + line.size();
  if (!room) {
    ++skipped_;
    if (!low_space_) {
      low_space_ = true;  // set before logging: the log line comes back here through the stream
      engine::Log::Warning("event log " + name_ + ": its disk is nearly full; events are left out until " +
                           std::to_string(limits_.reserve_bytes >> 10) + " KiB are free");
    }
    return;
  }
  ssize_t n;
  do {
    // An interrupted call that returns -1 has written nothing, so repeating it cannot duplicate
    // bytes.
    n = ::write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(line.size())) {
    // Must come before the message below, which may return as an event and be written at once
    // behind this line.
    size_ += line.size();
    if (low_space_) {
      low_space_ = false;
      engine::Log::Info("event log " + name_ + ": writing again; " + std::to_string(skipped_) +
                        " events were left out");
    }
    return;
  }
  const int err = n < 0 ? errno : ENOSPC;  // a short write means the disk filled up
  // A part of a line is never left: the next line would be appended onto it.
  if (n > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
    failed_ = true;
    engine::Log::Error("event log " + name_ + ": a torn line could not be cut off (" + std::strerror(errno) +
                       "); no further events are written there");
    return;
  }
  // A full disk, a used-up quota or the file size limit may pass, so only this event is dropped
  // and the next one is tried. Other errors end the writing for good.
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) {
    ++skipped_;
    if (!low_space_) {
      low_space_ = true;
      engine::Log::Warning("event log " + name_ + ": write failed (" + std::strerror(err) +
                           "); events are left out until there is room");
    }
    return;
  }
  failed_ = true;
  engine::Log::Error("event log " + name_ + ": write failed (" + std::strerror(err) +
                     "); no further events are written there");
}

void AttachEventStream(engine::Engine& engine, const EventStreamOptions& options) {
  EventStream& stream = engine.GetOrAddModule<EventStream>();
  // Connected sources mark a stream that is already attached, so a repeated call adds no second
  // set of writers.
  if (stream.engine_sources_connected()) return;
  if (options.keep_log_on_stderr)
    engine.log_sinks().Add([](engine::LogLevel level, const std::string& text) {
      std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(level), text.c_str());
    });
  stream.ConnectEngineSources(engine);
  if (options.print_stdout) {
    auto w = std::make_shared<JsonLinesWriter>(stdout);
    // The subscriber's copy of the shared pointer keeps the writer alive after this function
    // returns.
    stream.Subscribe([w](const StreamEvent& e) { w->Write(e); });
  }
  // Comes after the stdout subscription, so messages from opening the file, such as a removed torn
  // line, are still printed there.
  if (!options.jsonl_path.empty()) {
    std::string error;
    std::shared_ptr<JsonLinesWriter> w =
        JsonLinesWriter::OpenForAppend(options.jsonl_path, error, options.jsonl_limits);
    if (w)
      stream.Subscribe([w](const StreamEvent& e) { w->Write(e); });
    else
      engine::Log::Error(error);
  }
}

}  // namespace sdk
