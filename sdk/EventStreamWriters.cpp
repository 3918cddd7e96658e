#include "sdk/EventStreamWriters.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Engine.h"

namespace sdk {

namespace {
constexpr std::size_t kLineBuffer = 1 << 16;
}

JsonLinesWriter::JsonLinesWriter(std::FILE* out, std::string name) : JsonLinesWriter(out, std::move(name), false) {}

JsonLinesWriter::JsonLinesWriter(std::FILE* out, std::string name, bool owned)
    : out_(out), name_(std::move(name)), owned_(owned) {}

std::unique_ptr<JsonLinesWriter> JsonLinesWriter::OpenForAppend(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::FILE* f = std::fopen(path.c_str(), "a");
  if (!f) {
    error = "event log " + path.string() + ": cannot open for appending: " + std::strerror(errno);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOFBF, kLineBuffer);
  return std::unique_ptr<JsonLinesWriter>(new JsonLinesWriter(f, path.string(), true));
}

JsonLinesWriter::~JsonLinesWriter() {
  if (owned_ && out_) std::fclose(out_);
}

void JsonLinesWriter::Write(const StreamEvent& event) {
  if (failed_ || !out_) return;
  std::string line = event.ToJsonLine();
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() || std::fflush(out_) != 0) {
    // Set before logging: the log line comes back here through the stream.
    failed_ = true;
    engine::Log::Error("event log " + name_ + ": write failed (" + std::strerror(errno) + "); no further events are written there");
  }
}

void AttachEventStream(engine::Engine& engine, const EventStreamOptions& options) {
  EventStream& stream = engine.GetOrAddModule<EventStream>();
  if (stream.engine_sources_connected()) return;
  if (options.keep_log_on_stderr)
    engine.log_sinks().Add([](engine::LogLevel level, const std::string& text) {
      std::fprintf(stderr, "[%s] %s\n", engine::LogLevelName(level), text.c_str());
    });
  stream.ConnectEngineSources(engine);
  if (options.print_stdout) {
    auto w = std::make_shared<JsonLinesWriter>(stdout);
    stream.Subscribe([w](const StreamEvent& e) { w->Write(e); });
  }
  if (!options.jsonl_path.empty()) {
    std::string error;
    std::shared_ptr<JsonLinesWriter> w = JsonLinesWriter::OpenForAppend(options.jsonl_path, error);
    if (w)
      stream.Subscribe([w](const StreamEvent& e) { w->Write(e); });
    else
      engine::Log::Error(error);
  }
}

}  // namespace sdk
